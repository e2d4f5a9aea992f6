/*
 * Keeps the modifier bits and one held key from key events, and in each Update turns that key into
 * translation or rotation for the avatar that navigation currently drives. The table goes from
 * navigation mode to modifier row to key code, and is filled from built-in rows or from the
 * settings, first in the constructor. OnKeyDown and OnKeyUp write the modifier bits into the
 * registry, where Update reads them back to choose the row, while the held key stays in this
 * object. Motion is worked out once per Update, so the number of repeat events does not change the
 * speed.
 */
#include "runtime/KeyboardInteractor.h"

#include "core/scene/RootNode.h"
#include "core/scene/SceneBase.h"
#include "runtime/Avatar.h"
#include "runtime/NavigationProfile.h"
#include "runtime/SceneManager.h"
#include "services/Registry.h"

#include <array>
#include <string_view>

namespace core {

namespace {

struct NamedKey {
    std::string_view name;
    int code;
};

// Names match exactly, brackets and capitals included: "[left]" is not found.
constexpr std::array<NamedKey, 22> kNamedKeys = {{
    {"[LEFT]", 37},   {"[RIGHT]", 39},  {"[UP]", 38},     {"[DOWN]", 40},   {"[PAGEUP]", 33}, {"[PAGEDOWN]", 34},
    {"[HOME]", 36},   {"[END]", 35},    {"[INSERT]", 45}, {"[DELETE]", 46}, {"[F1]", 112},    {"[F2]", 113},
    {"[F3]", 114},    {"[F4]", 115},    {"[F5]", 116},    {"[F6]", 117},    {"[F7]", 118},    {"[F8]", 119},
    {"[F9]", 120},    {"[F10]", 121},   {"[F11]", 122},   {"[F12]", 123},
}};

// One built-in row: the action and multiplier of Up, Down, Left and Right.
struct DefaultRow {
    int row;
    // Each pair is {action, multiplier} kept as floats; CreateDefaultBindings casts the first back
    // to int, so {6, 1.57f} is action 6 with multiplier 1.57.
    float up[2];
    float down[2];
    float left[2];
    float right[2];
};

struct DefaultMode {
    const char* name;
    std::vector<DefaultRow> rows;
};

// The returned list is static, so references to it stay valid; it is filled on the first call.
const std::vector<DefaultMode>& DefaultKeyRows() {
    // Actions 0 to 2 index the translation vector and 3 to 11 the rotation array. Row 0 Up is {2,
    // -1}, a negative step on translation[2]; the odd rows move ten times and turn twice as far as
    // the row before them.
    const std::vector<DefaultRow> walk = {
        {0, {2, -1}, {2, 1}, {6, 1.57f}, {6, -1.57f}},
        {1, {2, -10}, {2, 10}, {6, 3.14f}, {6, -3.14f}},
        {2, {1, 1}, {1, -1}, {0, -1}, {0, 1}},
        {3, {1, 10}, {1, -10}, {0, -10}, {0, 10}},
    };
    // FLY keeps the four WALK rows and adds rows 4 and 5, where Left and Right drive action 3
    // instead of 6.
    std::vector<DefaultRow> fly = walk;
    fly.push_back({4, {2, -1}, {2, 1}, {3, 1.57f}, {3, -1.57f}});
    fly.push_back({5, {2, -10}, {2, 10}, {3, 3.14f}, {3, -3.14f}});
    const std::vector<DefaultRow> examine = {
        {0, {10, 1.57f}, {10, -1.57f}, {11, 1.57f}, {11, -1.57f}},
        {1, {10, 3.14f}, {10, -3.14f}, {11, 3.14f}, {11, -3.14f}},
        {2, {2, -1}, {2, 1}, {6, 1.57f}, {6, -1.57f}},
        {3, {2, -10}, {2, 10}, {6, 3.14f}, {6, -3.14f}},
        {4, {10, 0.1f}, {10, -0.1f}, {9, 0.1f}, {9, -0.1f}},
        {5, {10, 1}, {10, -1}, {9, 1}, {9, -1}},
    };
    const std::vector<DefaultRow> slide = {
        {0, {1, 1}, {1, -1}, {0, -1}, {0, 1}},
        {1, {1, 10}, {1, -10}, {0, -10}, {0, 10}},
        {2, {2, -1}, {2, 1}, {6, 1.57f}, {6, -1.57f}},
        {3, {2, -10}, {2, 10}, {6, 3.14f}, {6, -3.14f}},
    };
    const std::vector<DefaultRow> pan = {
        {0, {4, 0.1f}, {4, -0.1f}, {3, 0.1f}, {3, -0.1f}},
        {1, {4, 1}, {4, -1}, {3, 1}, {3, -1}},
    };
    // GAME speeds up by 1, 10 and 50 over its three rows while the turn rate stays 1.57.
    const std::vector<DefaultRow> game = {
        {0, {2, -1}, {2, 1}, {6, 1.57f}, {6, -1.57f}},
        {1, {2, -10}, {2, 10}, {6, 1.57f}, {6, -1.57f}},
        {2, {2, -50}, {2, 50}, {6, 1.57f}, {6, -1.57f}},
    };
    const std::vector<DefaultRow> touch = {{0, {2, -4}, {2, 4}, {0, -4}, {0, 4}}};
    static const std::vector<DefaultMode> modes = {
        {"WALK", walk},   {"FLY", fly},   {"EXAMINE", examine},      {"LOOKAT", examine}, {"SLIDE", slide},
        {"PAN", pan},     {"GAME", game}, {"TOUCH_EXAMINE", touch}, {"TOUCH_PAN", touch},
    };
    return modes;
}

} // namespace

// Called from a constructor, the virtual function resolves to this class's version, even if a
// further class derives from it.
KeyboardInteractor::KeyboardInteractor(Registry* registry) : InteractorBase(registry), m_registry(registry) {
    LoadNavigationProfile();
}

KeyboardInteractor::~KeyboardInteractor() = default;

// On failure code is left untouched, so callers must check the result before using it.
bool KeyboardInteractor::ParseKeyName(const std::string& name, int& code) {
    if (name.size() == 1) {
        // "W" gives 87, the same number its key event carries. A byte above 127 turns negative:
        // 0xE9 gives -23.
        code = static_cast<int8_t>(name[0]);
        return true;
    }
    for (const NamedKey& key : kNamedKeys) {
        if (name == key.name) {
            code = key.code;
            return true;
        }
    }
    return false;
}

bool KeyboardInteractor::AddBinding(int mode, int modifier, int action, bool enabled, const std::string& keyName,
                                    float multiplier) {
    if (mode < 0 || modifier < 0 || modifier > 7)
        return false;
    // Growing the table leaves the modes in between with no rows; GetRowCount answers 0 for them
    // and Update skips them.
    if (m_bindings.size() <= static_cast<size_t>(mode))
        m_bindings.resize(static_cast<size_t>(mode) + 1);
    auto& rows = m_bindings[static_cast<size_t>(mode)];
    if (rows.size() <= static_cast<size_t>(modifier))
        rows.resize(static_cast<size_t>(modifier) + 1);
    int code = 0;
    if (!ParseKeyName(keyName, code))
        return false;
    // Assignment makes the last binding win when a key is bound twice in the same mode and row.
    rows[static_cast<size_t>(modifier)][code] = Binding{action, enabled, multiplier};
    return true;
}

bool KeyboardInteractor::LoadNavigationProfile() {
    switch (NavigationProfile::GetSource(*m_registry)) {
    case NavigationProfile::Source::BuiltIn:
        return CreateDefaultBindings(NavigationProfile::GetProfileNumber(*m_registry));
    case NavigationProfile::Source::Unchanged:
        return true;
    case NavigationProfile::Source::Settings:
        break;
    }
    // The result of AddBinding is ignored, so an entry with an unknown key name or a row outside 0
    // to 7 is dropped and the rest still load.
    NavigationProfile::ForEachBinding(*m_registry, "keyboard", true, false,
                                      [this](int mode, const ProfileBinding& b) {
                                          AddBinding(mode, b.modifier, b.action, b.enabled, b.key, b.multiplier);
                                      });
    return true;
}

// The profile number has no influence here: the same rows serve each built-in profile, and only
// the two settings select the keys.
bool KeyboardInteractor::CreateDefaultBindings(int) {
    m_bindings.clear();
    bool arrows = kArrowKeysByDefault;
    bool wasd = kWasdKeysByDefault;
    m_registry->GetSetting<bool>("config/interface/useArrowKeyNavigation", arrows);
    m_registry->GetSetting<bool>("config/interface/useWASDNavigation", wasd);
    for (const DefaultMode& mode : DefaultKeyRows()) {
        const int id = m_registry->GetNavigationTypeId(mode.name);
        // A mode name the registry does not know has a negative id and is passed over.
        if (id < 0)
            continue;
        const bool game = std::string_view(mode.name) == "GAME";
        for (const DefaultRow& row : mode.rows) {
            auto add = [&](const char* key, const float binding[2]) {
                AddBinding(id, row.row, static_cast<int>(binding[0]), true, key, binding[1]);
            };
            if (arrows) {
                add("[UP]", row.up);
                add("[DOWN]", row.down);
                add("[LEFT]", row.left);
                add("[RIGHT]", row.right);
            }
            if (wasd) {
                add("W", row.up);
                add("S", row.down);
                add("A", row.left);
                add("D", row.right);
            }
            // GAME also gets Q and E for sideways steps when either key family is on. In row 2 Q
            // is action 0 with -50, matching the forward speed of that row.
            if (game && (arrows || wasd)) {
                const float side = row.row == 0 ? 1.0f : row.row == 1 ? 10.0f : 50.0f;
                const float q[2] = {0, -side};
                const float e[2] = {0, side};
                add("Q", q);
                add("E", e);
            }
        }
    }
    return true;
}

// A modifier changes its bit and leaves the held key alone; any other key replaces the held one.
// With W down, pressing D makes 68 the held key, and releasing W then changes nothing.
void KeyboardInteractor::OnKeyDown(int code, bool repeat) {
    if (code == KeyShift)
        m_registry->modifierKeys |= ModifierShift;
    else if (code == KeyControl)
        m_registry->modifierKeys |= ModifierControl;
    else if (code == KeyAlt)
        m_registry->modifierKeys |= ModifierAlt;
    else
        m_heldKey = code;
    // The world is told after the state has changed, so a handler reading the modifier bits sees
    // this key included.
    if (SceneManagerBase* scenes = m_registry->GetSceneManager())
        if (RootNode* world = scenes->GetCurrentRoot())
            world->DispatchKeyPress(code, repeat);
}

void KeyboardInteractor::OnKeyUp(int code) {
    if (code == KeyShift)
        m_registry->modifierKeys &= static_cast<uint8_t>(~ModifierShift);
    else if (code == KeyControl)
        m_registry->modifierKeys &= static_cast<uint8_t>(~ModifierControl);
    else if (code == KeyAlt)
        m_registry->modifierKeys &= static_cast<uint8_t>(~ModifierAlt);
    else if (code == m_heldKey)
        m_heldKey = 0;
    if (SceneManagerBase* scenes = m_registry->GetSceneManager())
        if (RootNode* world = scenes->GetCurrentRoot())
            world->DispatchKeyRelease(code);
}

// Key releases go elsewhere once the focus is gone, so without this reset a held key would keep
// moving the avatar.
void KeyboardInteractor::OnFocusLost() {
    m_registry->modifierKeys = 0;
    m_heldKey = 0;
}

size_t KeyboardInteractor::GetRowCount(int mode) const {
    return mode >= 0 && static_cast<size_t>(mode) < m_bindings.size() ? m_bindings[static_cast<size_t>(mode)].size()
                                                                       : 0;
}

KeyboardInteractor::Binding KeyboardInteractor::GetBinding(int mode, int row, int code) const {
    // GetRowCount answers 0 for a mode outside the table, so this one test guards both indexes
    // below.
    if (row < 0 || static_cast<size_t>(row) >= GetRowCount(mode))
        return Binding();
    const auto& keys = m_bindings[static_cast<size_t>(mode)][static_cast<size_t>(row)];
    const auto found = keys.find(code);
    return found == keys.end() ? Binding() : found->second;
}

void KeyboardInteractor::Update() {
    SceneBase* scene = m_registry->GetNavigationScene();
    auto* avatar = scene ? dynamic_cast<Avatar*>(scene->GetAvatar()) : nullptr;
    auto* scenes = dynamic_cast<SceneManager*>(m_registry->GetSceneManager());
    if (!avatar || !scenes || !avatar->HasDevice(Avatar::DeviceKeyboard))
        return;
    const float translationScale = avatar->speed * avatar->speedFactor;
    const float rotationScale = avatar->rotationSpeed * avatar->rotationSpeedFactor;
    const float frameTime = m_registry->GetFrameTime();
    const int mode = avatar->GetNavigationMode();
    const size_t rows = GetRowCount(mode);
    // ChooseRow is thus called with at least one row.
    if (rows == 0)
        return;
    const int row = static_cast<int>(NavigationProfile::ChooseRow(rows, m_registry->modifierKeys));
    // 0 stands for no held key and yields the default binding, which is disabled and moves
    // nothing.
    const Binding binding = m_heldKey ? GetBinding(mode, row, m_heldKey) : Binding();
    Vec3<float> translation;
    NavigationRotation rotation{};
    const bool moving = binding.enabled && binding.action >= 0 && binding.action <= 2;
    // The speed is cleared once, on the first update after this key stopped moving the avatar.
    // Clearing it in every update would wipe a speed that the mouse had set.
    if (!moving && m_setSpeed)
        avatar->currentSpeed = 0.0f;
    m_setSpeed = moving;
    if (binding.enabled) {
        if (moving) {
            // The speed is per second, the translation per frame: with multiplier -10, scale 1 and
            // a frame of 0.02 s, currentSpeed is -10 and the step is -0.2.
            avatar->currentSpeed = binding.multiplier * translationScale;
            translation[binding.action] = binding.multiplier * translationScale * frameTime;
        } else if (binding.action >= 3 && binding.action <= 11) {
            // Rotation slots start at action 3, so action 6 lands in rotation[3]; 1.57 at scale 1
            // over 0.02 s gives 0.0314.
            rotation[static_cast<size_t>(binding.action - 3)] = binding.multiplier * rotationScale * frameTime;
        }
    }
    scenes->MoveAvatar(avatar, translation, rotation);
}

} // namespace core
