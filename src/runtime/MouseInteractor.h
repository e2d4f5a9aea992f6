#pragma once

#include "core/module/InteractorBase.h"

#include <array>
#include <cstdint>
#include <vector>

namespace core {

class Registry;

// The pointer of the render window, once a frame: it feeds the pointing-device sensors through the
// top avatar's picking, drives the navigating avatar through a table of bindings per navigation mode,
// modifier row and button mask, and reports to the world's MouseSensors. The window writes the pointer
// state between frames.
class MouseInteractor : public InteractorBase {
public:
    enum Button : int32_t { ButtonLeft = 1, ButtonMiddle = 2, ButtonRight = 4 };
    // What a binding reads: the pointer beyond the move zone (1 x, 2 y), the drag beyond the drag zone
    // (3 x, 4 y), the wheel (5).
    enum Move : int32_t { MovePointerX = 1, MovePointerY = 2, MoveDragX = 3, MoveDragY = 4, MoveWheel = 5 };
    // Action 12 steps along the ray through the pointer; 0 to 11 are the avatar's motion channels.
    static constexpr int kActionAlongPointer = 12;

    explicit MouseInteractor(Registry* registry);
    ~MouseInteractor() override;

    bool LoadNavigationProfile() override;
    bool CreateDefaultBindings(int profile);
    int GetType() const { return 0; }
    void Update() override;

    bool AddBinding(int mode, int modifier, int action, bool enabled, int button, int move, bool absolute,
                    float multiplier);
    bool SetTouchButton(int mode, int mask);
    bool SetEnableIsOver(int mode, bool on);
    bool SetLookAtButtons(int mode, int lookAtMask, int centreMask);
    void ClearBindings() { m_modes.clear(); }
    // The drag's direction in degrees in [0, 360): 0 right, 90 up.
    double GetDragAngle() const;

    // The window's side: pointer in client pixels (y down), buttons held, a press, a release, the wheel.
    void OnMove(int32_t x, int32_t y);
    void OnButtonDown(int32_t button, int32_t x, int32_t y);
    void OnButtonUp(int32_t button, int32_t x, int32_t y);
    void OnWheel(int32_t delta);
    // A dragging finger takes the pointer along; a place the pointer already has changes nothing.
    void FollowTouch(int32_t x, int32_t y);
    int32_t GetPointerX() const { return m_x; }
    int32_t GetPointerY() const { return m_y; }
    // The pointer or the buttons changed since the last update.
    bool HasChanged() const { return m_changed; }

    bool IsNavigating() const { return m_navigating; }
    int32_t GetButtons() const { return m_buttons; }

    struct Binding {
        int action = 0;
        int move = 0;
        bool enabled = true;
        bool absolute = false;
        float multiplier = 0.0f;
    };
    struct ModeRecord {
        // Per modifier state; a row without cells holds no binding at all.
        std::vector<std::vector<std::array<std::vector<Binding>, 8>>> rows;
        uint8_t touchButton = 0;
        bool enableIsOver = false;
        uint8_t lookAtButton = 0;
        uint8_t centreButton = 0;
    };
    // Null for a mode without a record.
    const ModeRecord* GetMode(int mode) const;

private:
    ModeRecord& _Mode(int mode);
    float _MoveValue(const Binding& binding, float frameTime, float width, float height);

    Registry* m_registry;
    std::vector<ModeRecord> m_modes;
    int32_t m_x = 0;
    int32_t m_y = 0;
    int32_t m_pressX = 0;
    int32_t m_pressY = 0;
    int32_t m_dragOffsetX = 0;
    int32_t m_dragOffsetY = 0;
    int32_t m_buttons = 0;
    int32_t m_previousButtons = 0;
    int32_t m_pressed = 0;
    int32_t m_wheel = 0;
    float m_moveZoneWidth = 0.1f;
    float m_moveZoneHeight = 0.1f;
    float m_dragZoneWidth = 0.1f;
    float m_dragZoneHeight = 0.1f;
    bool m_navigating = false;
    bool m_changed = false;
    // A pointing-device sensor took the held buttons' press: the drag stays the sensor's until they change.
    bool m_sensorHolds = false;
};

} // namespace core
