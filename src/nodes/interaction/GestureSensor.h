#pragma once

#include "core/abstract/SensorBase.h"
#include "core/fields/MF.h"
#include "core/fields/SF.h"
#include "core/math/Vec2.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/interaction/InteractionNode.h"

#include <vector>

namespace core {

class NodeField;
class RootContext;

// Hands the touch gestures of the render window to the scene: each report goes to the output of its
// gesture code as the position's two floats followed by the values; the touch points of every batch go
// to points. Only the sensors of the world's own context are served.
class GestureSensor : public InteractionNode<GestureSensor, SensorBase> {
public:
    static constexpr int kFirstCode = 1;
    static constexpr int kLastCode = 14;

    explicit GestureSensor(RootContext* rootContext);
    ~GestureSensor() override;

    static void BuildFieldTable(FieldTable<GestureSensor>& table);
    // Hand a report, or a batch's touch points, to every sensor of the context (not its Inline scenes) in
    // list order.
    static void DispatchGesture(RootContext& context, int code, const Vec2<float>& position,
                                const std::vector<float>& values);
    static void DispatchTouchPoints(RootContext& context, const std::vector<Vec2<float>>& points);
    static bool HasSensors(const RootContext& context);

    bool AddParent(NodeField* field) override;
    void SetEnabled(NodeField* value) override;
    SF<bool>* GetEnabled() override { return &enabled; }

    void OnGesture(int code, const Vec2<float>& position, const std::vector<float>& values);
    void SetTouchPoints(const std::vector<Vec2<float>>& points);

    SF<bool> enabled{true};
    SF<bool> begin;
    SF<float> end;
    // The outputs of gesture codes 3 to 14, in code order.
    MF<float> gestures[kLastCode - 2];
    MF<Vec2<float>> points;
};

} // namespace core
