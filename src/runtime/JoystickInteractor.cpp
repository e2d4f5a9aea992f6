#include "runtime/JoystickInteractor.h"

#include "core/scene/SceneBase.h"
#include "runtime/Avatar.h"
#include "runtime/Joystick.h"
#include "runtime/NavigationProfile.h"
#include "runtime/SceneManager.h"
#include "services/Registry.h"

#include <string_view>

namespace core {

namespace {

// One built-in binding: slot, action and multiplier; tilt multipliers follow the reversed-tilt setting.
struct GamepadDefaultBinding {
    int slot;
    int action;
    float multiplier;
    bool tilt = false;
};

struct GamepadDefaultRowSet {
    const char* mode;
    std::vector<std::vector<GamepadDefaultBinding>> rows; // none, Shift, Ctrl, Shift+Ctrl
};

const std::vector<GamepadDefaultRowSet>& DefaultGamepadRows(bool oldStyle) {
    const std::vector<std::vector<GamepadDefaultBinding>> walkCurrent = {
        {{2, 2, 20}, {1, 0, 20}, {3, 4, 0.628f, true}, {4, 6, -0.628f}, {5, 0, 20}, {6, 1, 20}},
        {{2, 2, 200}, {1, 0, 200}, {3, 4, 1.256f, true}, {4, 6, -1.256f}},
        {{1, 0, 20}, {2, 1, 20}},
        {{1, 0, 200}, {2, 1, 200}},
    };
    const std::vector<std::vector<GamepadDefaultBinding>> walkOld = {
        {{2, 2, 20}, {1, 6, -0.628f}, {3, 4, 0.628f, true}, {4, 0, 20}, {5, 0, 20}, {6, 1, 20}},
        {{2, 2, 200}, {1, 6, -1.256f}, {3, 4, 1.256f, true}, {4, 0, 200}},
        {{1, 0, 20}, {2, 1, 20}},
        {{1, 0, 200}, {2, 1, 200}},
    };
    const std::vector<std::vector<GamepadDefaultBinding>> examine = {
        {{2, 10, -3.14f}, {1, 11, -3.14f}, {3, 2, 4}},
        {{2, 10, -6.28f}, {1, 11, -6.28f}, {3, 2, 40}},
        {{2, 10, -3.14f}, {1, 11, -3.14f}},
        {{2, 10, -6.28f}, {1, 11, -6.28f}},
    };
    const std::vector<std::vector<GamepadDefaultBinding>> lookAt = {
        {{2, 10, -3.14f}, {1, 11, -3.14f}},
        {{2, 10, -6.28f}, {1, 11, -6.28f}},
        {{2, 10, -3.14f}, {1, 11, -3.14f}},
        {{2, 10, -6.28f}, {1, 11, -6.28f}},
    };
    const std::vector<std::vector<GamepadDefaultBinding>> slide = {
        {{1, 0, 4}, {2, 1, -4}, {3, 2, 4}, {4, 6, -0.628f}},
        {{1, 0, 40}, {2, 1, -40}, {3, 2, 4}},
        {{4, 6, -1.256f}, {1, 0, 4}, {2, 1, -4}},
        {{1, 0, 40}, {2, 1, -40}},
    };
    const std::vector<std::vector<GamepadDefaultBinding>> pan = {
        {{2, 4, -3.14f}, {1, 6, -3.14f}, {3, 2, 3.14f}, {4, 0, 20}},
        {{2, 4, -6.28f}, {1, 6, -6.28f}, {3, 2, 6.28f}, {4, 0, 200}},
        {{1, 0, 4}, {2, 1, 4}},
        {{1, 0, 40}, {2, 1, 40}},
    };
    static const std::vector<GamepadDefaultRowSet> current = {
        {"WALK", walkCurrent}, {"FLY", walkCurrent}, {"SLIDE", slide}, {"EXAMINE", examine}, {"PAN", pan},
        {"LOOKAT", lookAt},    {"TOUCH_EXAMINE", {{{2, 2, 20}, {3, 10, -1}, {4, 11, -1}}}},
        {"TOUCH_PAN", {{{2, 2, 20}, {3, 1, -2}, {4, 0, 2}}}},
    };
    static const std::vector<GamepadDefaultRowSet> old = [&] {
        std::vector<GamepadDefaultRowSet> rows = current;
        rows[0].rows = rows[1].rows = walkOld;
        return rows;
    }();
    return oldStyle ? old : current;
}

} // namespace

JoystickInteractor::JoystickInteractor(Registry* registry)
    : InteractorBase(registry), m_registry(registry), m_joystick(std::make_unique<Joystick>()) {
    LoadNavigationProfile();
    // The first frames need no controller: the library starts meanwhile, and the first update after it
    // has started looks for one.
    Joystick::StartLibraryInBackground();
    m_registry->GetSetting<bool>("config/interface/swapGamepadAxis", m_swapSetting);
}

JoystickInteractor::~JoystickInteractor() = default;

float JoystickInteractor::DeadZone(float value, float zone) {
    return value > 0.0f ? std::max(0.0f, value - zone) : std::min(0.0f, value + zone);
}

void JoystickInteractor::AddMode(int mode) {
    if (mode >= 0 && m_bindings.size() <= static_cast<size_t>(mode))
        m_bindings.resize(static_cast<size_t>(mode) + 1);
}

void JoystickInteractor::AddBinding(int mode, int modifier, int action, bool enabled, uint32_t button, int move,
                                    bool absolute, float multiplier) {
    if (mode < 0 || modifier < 0 || modifier > 7)
        return;
    AddMode(mode);
    auto& rows = m_bindings[static_cast<size_t>(mode)];
    if (rows.size() <= static_cast<size_t>(modifier))
        rows.resize(static_cast<size_t>(modifier) + 1);
    rows[static_cast<size_t>(modifier)][button].push_back(Binding{action, move, enabled, absolute, multiplier});
}

size_t JoystickInteractor::GetRowCount(int mode) const {
    return mode >= 0 && static_cast<size_t>(mode) < m_bindings.size() ? m_bindings[static_cast<size_t>(mode)].size()
                                                                       : 0;
}

std::vector<JoystickInteractor::Binding> JoystickInteractor::GetBindings(int mode, int row) const {
    if (row < 0 || static_cast<size_t>(row) >= GetRowCount(mode))
        return {};
    const ButtonLists& lists = m_bindings[static_cast<size_t>(mode)][static_cast<size_t>(row)];
    const auto found = lists.find(m_buttonKey);
    return found == lists.end() ? std::vector<Binding>{} : found->second;
}

bool JoystickInteractor::LoadNavigationProfile() {
    m_registry->GetSetting<float>("config/interface/joystick/moveZoneWidth", m_zones[0]);
    m_registry->GetSetting<float>("config/interface/joystick/moveZoneHeight", m_zones[1]);
    switch (NavigationProfile::GetSource(*m_registry)) {
    case NavigationProfile::Source::BuiltIn:
        return CreateDefaultBindings(NavigationProfile::GetProfileNumber(*m_registry));
    case NavigationProfile::Source::Unchanged:
        return true;
    case NavigationProfile::Source::Settings:
        break;
    }
    // A reload replaces the table rather than appending the same bindings again.
    ClearBindings();
    NavigationProfile::ForEachBinding(*m_registry, "joystick", false, true,
                                      [this](int mode, const ProfileBinding& b) {
                                          AddBinding(mode, b.modifier, b.action, b.enabled,
                                                     static_cast<uint32_t>(b.button), b.move, b.absolute,
                                                     b.multiplier);
                                      });
    return true;
}

bool JoystickInteractor::CreateDefaultBindings(int) {
    ClearBindings();
    bool oldStyle = false;
    bool reverseTilt = false;
    m_registry->GetSetting<bool>("config/interface/oldStyleGamepad", oldStyle);
    m_registry->GetSetting<bool>("config/interface/reverseGamepadTilt", reverseTilt);
    const float tilt = reverseTilt ? -1.0f : 1.0f;
    for (const GamepadDefaultRowSet& mode : DefaultGamepadRows(oldStyle)) {
        const int id = m_registry->GetNavigationTypeId(mode.mode);
        if (id < 0)
            continue;
        for (size_t row = 0; row < mode.rows.size(); ++row)
            for (const GamepadDefaultBinding& b : mode.rows[row])
                AddBinding(id, static_cast<int>(row), b.action, true, 0, b.slot, false,
                           b.tilt ? b.multiplier * tilt : b.multiplier);
    }
    if (const int none = m_registry->GetNavigationTypeId("NONE"); none >= 0)
        AddMode(none);
    return true;
}

bool JoystickInteractor::LookForController() {
    if (!Joystick::IsLibraryStarted() || ++m_closedFrames < kRetryFrames)
        return false;
    m_closedFrames = 0;
    return m_joystick->Open(-1);
}

bool JoystickInteractor::ReadSlots() {
    Joystick& device = *m_joystick;
    if (!device.IsOpened() && !LookForController())
        return false;
    const bool swapped = device.knownGamepad ? device.swappedRightStick : m_swapSetting;
    device.Poll();
    const int axes = device.GetAxisCount();
    const int source[kSlotCount] = {0, 1, swapped ? 3 : 2, swapped ? 2 : 3, 4, 5};
    m_slots[0] = m_slots[1] = m_slots[2] = 0.0f;
    for (int slot = 0; slot < kSlotCount; ++slot)
        if (source[slot] < axes)
            m_slots[slot] = DeadZone(device.GetAxis(static_cast<uint8_t>(source[slot])), m_zones[slot]);
    return true;
}

bool JoystickInteractor::BuildMotion(int mode, uint8_t modifiers, float translationScale, float rotationScale,
                                     float frameTime, Vec3<float>& translation, NavigationRotation& rotation,
                                     float& speed) const {
    translation = Vec3<float>();
    rotation = NavigationRotation{};
    speed = 0.0f;
    const size_t rows = GetRowCount(mode);
    if (rows == 0)
        return false;
    for (const Binding& b : GetBindings(mode, static_cast<int>(NavigationProfile::ChooseRow(rows, modifiers)))) {
        if (!b.enabled || b.move < 1 || b.move > kSlotCount || b.action < 0 || b.action > 11)
            continue;
        const float v = b.multiplier * (b.absolute ? m_slots[b.move - 1]
                                                   : DeadZone(m_slots[b.move - 1], m_zones[b.move - 1]) * frameTime);
        // An axis at rest leaves the channel to the others bound to it: the resting trigger that shares
        // the sideways channel with the left stick must not cancel the stick.
        if (v == 0.0f)
            continue;
        if (b.action <= 2) {
            translation[b.action] = v * translationScale;
            if (!b.absolute)
                speed = translation[b.action] / frameTime;
        } else {
            rotation[static_cast<size_t>(b.action - 3)] = v * rotationScale;
        }
    }
    return true;
}

void JoystickInteractor::Update() {
    if (!ReadSlots())
        return;
    SceneBase* scene = m_registry->GetNavigationScene();
    auto* avatar = scene ? dynamic_cast<Avatar*>(scene->GetAvatar()) : nullptr;
    auto* scenes = dynamic_cast<SceneManager*>(m_registry->GetSceneManager());
    if (!avatar || !scenes || !avatar->HasDevice(Avatar::DeviceJoystick))
        return;
    const float translationScale = avatar->speed * avatar->speedFactor;
    const float rotationScale = avatar->rotationSpeed * avatar->rotationSpeedFactor;
    avatar->currentSpeed = 0.0f;
    Vec3<float> translation;
    NavigationRotation rotation{};
    float speed = 0.0f;
    if (!BuildMotion(avatar->GetNavigationMode(), m_registry->modifierKeys, translationScale, rotationScale,
                     m_registry->GetFrameTime(), translation, rotation, speed))
        return;
    avatar->currentSpeed = speed;
    scenes->MoveAvatar(avatar, translation, rotation);
}

} // namespace core
