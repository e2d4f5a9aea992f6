#pragma once

#include "core/math/Vec3.h"
#include "core/module/InteractorBase.h"
#include "core/scene/SceneManagerBase.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace core {

class Joystick;
class Registry;

// The gamepad: each frame it polls the first controller found, turns its axes into six dead-zoned slots
// and feeds them through a table of bindings per navigation mode and modifier row into one frame of avatar
// motion. Buttons and the hat do not navigate; they reach the scene through the JoystickSensor node.
class JoystickInteractor : public InteractorBase {
public:
    static constexpr int kSlotCount = 6;
    // While no controller is open, another is looked for after this many frames (the first as soon as the
    // controller library has started).
    static constexpr int kRetryFrames = 100;

    struct Binding {
        int action = 0;
        int move = 0; // the slot 1 to 6; any other value makes the binding inert
        bool enabled = true;
        bool absolute = false;
        float multiplier = 1.0f;
    };

    explicit JoystickInteractor(Registry* registry);
    ~JoystickInteractor() override;

    bool LoadNavigationProfile() override;
    bool CreateDefaultBindings(int profile);
    int GetType() const { return 2; }
    void Update() override;

    void AddBinding(int mode, int modifier, int action, bool enabled, uint32_t button, int move, bool absolute,
                    float multiplier);
    void AddMode(int mode);
    void ClearBindings() { m_bindings.clear(); }
    // The bindings acting in a mode's modifier row.
    std::vector<Binding> GetBindings(int mode, int row) const;
    size_t GetRowCount(int mode) const;

    Joystick& GetJoystick() { return *m_joystick; }
    // Slot 1 to 6 after the last update.
    float GetSlot(int slot) const { return slot >= 1 && slot <= kSlotCount ? m_slots[slot - 1] : 0.0f; }
    float GetMoveZone(int slot) const { return slot >= 1 && slot <= kSlotCount ? m_zones[slot - 1] : 0.0f; }
    // Reads the controller into the slots, looking for one first when it is time; false when none is open.
    bool ReadSlots();
    // One frame of motion from the slots for a mode and modifier state: each binding whose slot is off
    // its rest sets its channel, a later one replacing an earlier; speed receives the translation rate of
    // the last rate binding that moved (0 when none did). False when the mode has no bindings.
    bool BuildMotion(int mode, uint8_t modifiers, float translationScale, float rotationScale, float frameTime,
                     Vec3<float>& translation, NavigationRotation& rotation, float& speed) const;

    // A value inside the dead zone reads 0; outside it the zone is taken off.
    static float DeadZone(float value, float zone);

private:
    // Opens the first controller when the library has started and the retry period is over.
    bool LookForController();

    using ButtonLists = std::map<uint32_t, std::vector<Binding>>;

    Registry* m_registry;
    std::vector<std::vector<ButtonLists>> m_bindings;
    std::unique_ptr<Joystick> m_joystick;
    float m_slots[kSlotCount] = {};
    float m_zones[kSlotCount] = {0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f};
    uint32_t m_buttonKey = 0;
    bool m_swapSetting = false;
    int m_closedFrames = kRetryFrames - 1;
};

} // namespace core
