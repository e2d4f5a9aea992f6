#pragma once

#include "core/abstract/SensorBase.h"
#include "core/fields/SF.h"
#include "core/math/Vec2.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/interaction/InteractionNode.h"

#include <cstdint>

namespace core {

class NodeField;
class RootContext;

// Reports the raw mouse over the render window once a frame, whatever geometry lies under it; each output
// only when it changed.
class MouseSensor : public InteractionNode<MouseSensor, SensorBase> {
public:
    // What the mouse interactor hands over once a frame.
    struct Input {
        int32_t x = 0; // window pixels, origin at the top left
        int32_t y = 0;
        uint32_t buttons = 0; // 1 left, 2 middle, 4 right: held now or pressed since the last frame
        int32_t wheel = 0;    // the last wheel delta since the last frame, 120 a notch
        int32_t width = 0;    // the viewport in pixels
        int32_t height = 0;
        bool pointingActive = false;
        bool navigationActive = false;
    };

    explicit MouseSensor(RootContext* rootContext);
    ~MouseSensor() override;

    static void BuildFieldTable(FieldTable<MouseSensor>& table);
    // Updates every MouseSensor of the context (not those of its Inline scenes), in list order.
    static void UpdateAll(RootContext& context, const Input& input);

    bool AddParent(NodeField* field) override;
    void SetEnabled(NodeField* value) override;
    SF<bool>* GetEnabled() override { return &enabled; }

    void Update(uint32_t buttons, const Vec2<float>& position, const Vec2<float>& windowPosition, float wheel,
                bool pointingActive, bool navigationActive);

    SF<bool> enabled{true};
    SF<bool> leftButton;
    SF<bool> middleButton;
    SF<bool> rightButton;
    SF<Vec2<float>> position;
    SF<Vec2<float>> windowPosition;
    SF<float> mouseWheel;
    SF<bool> pointingSensorActive;
    SF<bool> navigationActive;
};

} // namespace core
