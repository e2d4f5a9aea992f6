/*
 * Turns pointer, button and wheel events into sensor picks and avatar motion. The event handlers
 * only record state and raise m_changed; Update then works once per frame in a fixed order:
 * sensors, look-at, navigation bindings, MouseSensors, and last the reset of the per-frame state.
 * Sensors and navigation exclude each other: a pick that a sensor takes holds navigation back, and
 * a navigating drag blocks picks until the button mask changes. The bindings lie in a table from
 * navigation mode to modifier row to exact button mask, which LoadNavigationProfile clears and
 * refills.
 */
#include "runtime/MouseInteractor.h"

#include "core/scene/RootNode.h"
#include "core/scene/SceneBase.h"
#include "nodes/interaction/MouseSensor.h"
#include "runtime/Avatar.h"
#include "runtime/BoundViewpoint.h"
#include "runtime/NavigationProfile.h"
#include "runtime/SceneManager.h"
#include "services/Registry.h"
#include "services/settings/Key.h"
#include "services/settings/RegistryValue.h"

#include <cmath>
#include <string_view>

namespace core {

namespace {

// 45 degrees in radians, handed to FieldOfView as the default.
constexpr float kMouseDefaultFieldOfView = 0.785398f;

// One built-in line: under a modifier row and a button, one or two moves each driving an action.
struct MouseDefaultLine {
    int modifier;
    // A mask of held buttons, not an index; 0 means that no button is held.
    int button;
    int move1, action1;
    float multiplier1;
    // A move2 of 0 means the line has no second binding.
    int move2 = 0, action2 = 0;
    float multiplier2 = 0;
};

struct MouseDefaultMode {
    const char* name;
    std::vector<MouseDefaultLine> lines;
    // Button masks for looking at a point and for setting the centre of rotation. When both are 0,
    // SetLookAtButtons is not called for the mode.
    uint8_t lookAt = 0;
    uint8_t centre = 2;
};

// The lines use button mask 0, and Update looks bindings up by the exact mask, so these wheel
// bindings act while no button is held.
std::vector<MouseDefaultLine> MouseWheelLines(int action, float slow, float fast, std::initializer_list<int> slowRows,
                                    std::initializer_list<int> fastRows) {
    std::vector<MouseDefaultLine> lines;
    for (int row : slowRows)
        lines.push_back({row, 0, 5, action, slow});
    for (int row : fastRows)
        lines.push_back({row, 0, 5, action, fast});
    return lines;
}

// The first list is taken by value, so the caller's own list, such as walk when fly is built,
// stays as it was.
std::vector<MouseDefaultLine> JoinedMouseLines(std::vector<MouseDefaultLine> a, const std::vector<MouseDefaultLine>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<MouseDefaultMode>& RecommendedMouseModes() {
    // The line {0, 1, 4, 2, -4, 3, 6, -3.14f} reads: row 0, button mask 1, move 4 drives action 2
    // by -4, move 3 drives action 6 by -3.14. The wheel lines reach up to row 5, so WALK has six
    // rows although its drags stop at row 3.
    const std::vector<MouseDefaultLine> walk = JoinedMouseLines(
        {
            {0, 1, 4, 2, -4, 3, 6, -3.14f},   {1, 1, 4, 2, -40, 3, 6, -6.28f},
            {2, 1, 3, 0, 4, 4, 1, 4},         {3, 1, 3, 0, 40, 4, 1, 40},
            {0, 2, 4, 10, 3.14f, 3, 11, -3.14f}, {1, 2, 4, 10, 6.28f, 3, 11, -6.28f},
            {2, 2, 4, 4, 3.14f, 3, 6, -3.14f},   {3, 2, 4, 4, 6.28f, 3, 6, -6.28f},
        },
        MouseWheelLines(4, -0.0005f, -0.001f, {0, 2, 4}, {1, 3, 5}));
    // Rows 4 and 5 already hold the wheel lines taken over from walk; these lines add the drags to
    // them.
    const std::vector<MouseDefaultLine> fly = JoinedMouseLines(walk, {
                                                          {4, 1, 4, 2, -4, 3, 3, -3.14f},
                                                          {5, 1, 4, 2, -40, 3, 3, -6.28f},
                                                          {4, 2, 4, 4, 3.14f, 3, 5, -3.14f},
                                                          {5, 2, 4, 4, 6.28f, 3, 5, -6.28f},
                                                      });
    const std::vector<MouseDefaultLine> examine = JoinedMouseLines(
        {
            {0, 1, 4, 10, 3.14f, 3, 11, -3.14f}, {1, 1, 4, 10, 6.28f, 3, 11, -6.28f},
            {2, 1, 4, 2, -4, 3, 6, -3.14f},      {3, 1, 4, 2, -40, 3, 6, -6.28f},
            {4, 1, 4, 10, 3.14f, 3, 9, -3.14f},  {5, 1, 4, 10, 6.28f, 3, 9, -6.28f},
            {0, 2, 4, 10, 3.14f, 3, 11, -3.14f}, {1, 2, 4, 10, 6.28f, 3, 11, -6.28f},
            {2, 2, 3, 0, 4, 4, 1, 4},            {3, 2, 3, 0, 40, 4, 1, 40},
        },
        MouseWheelLines(12, 0.01f, 0.1f, {0, 2}, {1, 3}));
    const std::vector<MouseDefaultLine> slide = {
        {0, 1, 3, 0, 4, 4, 1, 4},            {1, 1, 3, 0, 40, 4, 1, 40},
        {2, 1, 4, 2, -4, 3, 6, -3.14f},      {3, 1, 4, 2, -40, 3, 6, -6.28f},
        {0, 2, 4, 10, 3.14f, 3, 11, -3.14f}, {1, 2, 4, 10, 6.28f, 3, 11, -6.28f},
        {2, 2, 4, 4, 3.14f, 3, 6, -3.14f},   {3, 2, 4, 4, 6.28f, 3, 6, -6.28f},
    };
    const std::vector<MouseDefaultLine> pan = {
        {0, 1, 4, 4, 3.14f, 3, 3, -3.14f}, {1, 1, 4, 4, 6.28f, 3, 3, -6.28f},
        {2, 1, 3, 0, 4, 4, 1, 4},          {3, 1, 3, 0, 40, 4, 1, 40},
        {0, 2, 4, 4, 3.14f, 3, 3, -3.14f}, {1, 2, 4, 4, 6.28f, 3, 3, -6.28f},
        {2, 2, 4, 4, 3.14f, 3, 3, -3.14f}, {3, 2, 4, 4, 6.28f, 3, 3, -6.28f},
    };
    const std::vector<MouseDefaultLine> game = {{0, 1, 3, 6, -3.14f, 4, 4, 3.14f}};
    // LOOKAT shares the EXAMINE bindings and differs in its look-at mask of 1. NONE has no lines,
    // so it gets a touch button for sensors but no rows to navigate with.
    static const std::vector<MouseDefaultMode> modes = {
        {"WALK", walk},     {"FLY", fly},   {"EXAMINE", examine}, {"LOOKAT", examine, 1, 2},
        {"SLIDE", slide},   {"PAN", pan, 0, 0}, {"NONE", {}, 0, 0}, {"GAME", game, 0, 0},
    };
    return modes;
}

// The strict style: the left button alone or with Shift, rows (move 4, move 3) per mode.
struct MouseStrictMode {
    const char* name;
    // The digit in each name is the move that drives it: action4 goes with MoveDragY and action3
    // with MoveDragX.
    int action4;
    float multiplier4;
    int action3;
    float multiplier3;
};

constexpr MouseStrictMode kMouseStrictModes[] = {
    {"WALK", 2, -4, 6, -3.14f},     {"SLIDE", 1, 4, 0, 4},         {"EXAMINE", 10, 3.14f, 9, -3.14f},
    {"FLY", 2, -4, 3, -3.14f},      {"PAN", 4, 3.14f, 3, -3.14f},
};

template <class T> void ReadMouseValue(const Key& key, const char* name, T& value) {
    GetRegistryValue<T>(key.FindValue(name), value);
}

} // namespace

MouseInteractor::MouseInteractor(Registry* registry) : InteractorBase(registry), m_registry(registry) {
    LoadNavigationProfile();
}

MouseInteractor::~MouseInteractor() = default;

// Creates the record on demand. Callers must turn away negative modes first, since the cast would
// make them huge indexes. A later call that grows the table invalidates the reference.
MouseInteractor::ModeRecord& MouseInteractor::_Mode(int mode) {
    if (m_modes.size() <= static_cast<size_t>(mode))
        m_modes.resize(static_cast<size_t>(mode) + 1);
    return m_modes[static_cast<size_t>(mode)];
}

// Unlike _Mode this never grows the table: a mode outside it gives null. The pointer holds until
// the table changes.
const MouseInteractor::ModeRecord* MouseInteractor::GetMode(int mode) const {
    return mode >= 0 && static_cast<size_t>(mode) < m_modes.size() ? &m_modes[static_cast<size_t>(mode)] : nullptr;
}

bool MouseInteractor::AddBinding(int mode, int modifier, int action, bool enabled, int button, int move,
                                 bool absolute, float multiplier) {
    // Both ranges are three-bit masks: the row index goes up to 7, and so does the combination of
    // buttons.
    if (mode < 0 || modifier < 0 || modifier > 7 || button < 0 || button > 7)
        return false;
    ModeRecord& record = _Mode(mode);
    if (record.rows.size() <= static_cast<size_t>(modifier))
        record.rows.resize(static_cast<size_t>(modifier) + 1);
    auto& row = record.rows[static_cast<size_t>(modifier)];
    // A row stays empty until its first binding and then holds one element with a list per button
    // mask; Update tests for that before calling front().
    if (row.empty())
        row.emplace_back();
    // Bindings on the same mask add up instead of replacing each other, which lets one drag both
    // move and turn the avatar.
    row.front()[static_cast<size_t>(button)].push_back(Binding{action, move, enabled, absolute, multiplier});
    return true;
}

// Update compares this mask for equality with the buttons, so a mask of two buttons needs both of
// them. 0 turns picking off for the mode.
bool MouseInteractor::SetTouchButton(int mode, int mask) {
    if (mode < 0)
        return false;
    _Mode(mode).touchButton = static_cast<uint8_t>(mask);
    return true;
}

bool MouseInteractor::SetEnableIsOver(int mode, bool on) {
    if (mode < 0)
        return false;
    _Mode(mode).enableIsOver = on;
    return true;
}

bool MouseInteractor::SetLookAtButtons(int mode, int lookAtMask, int centreMask) {
    if (mode < 0)
        return false;
    ModeRecord& record = _Mode(mode);
    record.lookAtButton = static_cast<uint8_t>(lookAtMask);
    record.centreButton = static_cast<uint8_t>(centreMask);
    return true;
}

bool MouseInteractor::LoadNavigationProfile() {
    ClearBindings();
    m_registry->GetSetting<float>("config/interface/mouse/dragZoneWidth", m_dragZoneWidth);
    m_registry->GetSetting<float>("config/interface/mouse/dragZoneHeight", m_dragZoneHeight);
    m_registry->GetSetting<float>("config/interface/mouse/moveZoneWidth", m_moveZoneWidth);
    m_registry->GetSetting<float>("config/interface/mouse/moveZoneHeight", m_moveZoneHeight);
    // The table has just been cleared, so any source other than the settings must rebuild it from
    // the built-in bindings.
    if (NavigationProfile::GetSource(*m_registry) != NavigationProfile::Source::Settings)
        return CreateDefaultBindings(NavigationProfile::GetProfileNumber(*m_registry));
    if (const Key* modes = m_registry->FindKey("config/interface/navigationModes")) {
        for (size_t i = 0; i < modes->GetChildCount(); ++i) {
            const Key& mode = *modes->GetChild(i);
            const int id = m_registry->GetNavigationTypeId(mode.GetName());
            const Key* mouse = mode.FindKey("mouse");
            if (id < 0 || !mouse)
                continue;
            int touch = 0, lookAt = 0, centre = 0;
            bool isOver = false;
            ReadMouseValue(*mouse, "touchButton", touch);
            ReadMouseValue(*mouse, "enableIsOver", isOver);
            ReadMouseValue(*mouse, "lookAtButton", lookAt);
            ReadMouseValue(*mouse, "centerButton", centre);
            SetTouchButton(id, touch);
            SetEnableIsOver(id, isOver);
            // With both masks 0 the record keeps the masks it was created with.
            if (lookAt != 0 || centre != 0)
                SetLookAtButtons(id, lookAt, centre);
        }
    }
    // AddBinding refuses entries whose mode, row or button is out of range; its result is ignored,
    // so the remaining entries still load.
    NavigationProfile::ForEachBinding(*m_registry, "mouse", false, true, [this](int mode, const ProfileBinding& b) {
        AddBinding(mode, b.modifier, b.action, b.enabled, b.button, b.move, b.absolute, b.multiplier);
    });
    return true;
}

bool MouseInteractor::CreateDefaultBindings(int profile) {
    ClearBindings();
    // Profiles 1 and 2 select the strict style; any other number gets the recommended one.
    if (profile == 1 || profile == 2) {
        for (const MouseStrictMode& mode : kMouseStrictModes) {
            const int id = m_registry->GetNavigationTypeId(mode.name);
            if (id < 0)
                continue;
            SetTouchButton(id, ButtonLeft);
            SetEnableIsOver(id, true);
            // With Shift, moves go ten times and turns twice as far.
            auto shifted = [](int action, int row) { return row == 0 ? 1.0f : action <= 2 ? 10.0f : 2.0f; };
            for (int row = 0; row < 2; ++row) {
                // Row 0 is the plain drag and row 1 the shifted one. For WALK, row 1 gives -4 * 10
                // = -40 for action 2 and -3.14 * 2 = -6.28 for action 6.
                AddBinding(id, row, mode.action4, true, ButtonLeft, MoveDragY, false,
                           mode.multiplier4 * shifted(mode.action4, row));
                AddBinding(id, row, mode.action3, true, ButtonLeft, MoveDragX, false,
                           mode.multiplier3 * shifted(mode.action3, row));
            }
        }
        // NONE gets no bindings but still needs a touch button, because Update picks for sensors
        // only when that mask is not 0.
        const int none = m_registry->GetNavigationTypeId("NONE");
        if (none >= 0) {
            SetTouchButton(none, ButtonLeft);
            SetEnableIsOver(none, true);
        }
        if (m_registry->GetNavigationTypeId("GAME") >= 0)
            m_registry->LogWarning("NavigationMode GAME is not defined for strict VRML navigation.");
        return true;
    }
    for (const MouseDefaultMode& mode : RecommendedMouseModes()) {
        const int id = m_registry->GetNavigationTypeId(mode.name);
        if (id < 0)
            continue;
        SetTouchButton(id, ButtonLeft);
        SetEnableIsOver(id, true);
        if (mode.lookAt != 0 || mode.centre != 0)
            SetLookAtButtons(id, mode.lookAt, mode.centre);
        for (const MouseDefaultLine& line : mode.lines) {
            AddBinding(id, line.modifier, line.action1, true, line.button, line.move1, false, line.multiplier1);
            if (line.move2 != 0)
                AddBinding(id, line.modifier, line.action2, true, line.button, line.move2, false, line.multiplier2);
        }
    }
    // The touch modes steer by where the pointer is, whatever the frame rate.
    for (const char* name : {"TOUCH_EXAMINE", "TOUCH_PAN"}) {
        const int id = m_registry->GetNavigationTypeId(name);
        if (id < 0)
            continue;
        SetTouchButton(id, ButtonLeft);
        SetEnableIsOver(id, true);
        // An absolute drag turns by the distance covered: 80 pixels in a viewport 800 wide give
        // 0.2, times -1 and the rotation scale.
        AddBinding(id, 0, 11, true, ButtonLeft, MoveDragX, true, -1);
        AddBinding(id, 0, 10, true, ButtonLeft, MoveDragY, true, -1);
        AddBinding(id, 0, 6, true, ButtonRight, MoveDragX, true, -1);
        AddBinding(id, 0, 4, true, ButtonRight, MoveDragY, true, -1);
        AddBinding(id, 0, 0, true, ButtonMiddle, MoveDragX, true, -2);
        AddBinding(id, 0, 1, true, ButtonMiddle, MoveDragY, true, 2);
        // The wheel must not be marked absolute, since _MoveValue answers 0 for absolute moves
        // other than the two drags. Its delta is free of frame time anyway.
        AddBinding(id, 0, 2, true, 0, MoveWheel, false, -0.0125f);
    }
    return true;
}

// The angle from the press point to the pointer in degrees, counter-clockwise from the right.
// Window y grows downwards, so the factor is negative: a drag straight up has atan2 at -pi/2 and
// gives 90, one straight down gives -90 and wraps to 270.
double MouseInteractor::GetDragAngle() const {
    double angle = std::atan2(static_cast<double>(m_y - m_pressY), static_cast<double>(m_x - m_pressX)) * -57.295776;
    if (angle < 0.0)
        angle += 360.0;
    return angle;
}

void MouseInteractor::OnMove(int32_t x, int32_t y) {
    m_x = x;
    m_y = y;
    m_changed = true;
}

// A repeated position must not raise m_changed, or a resting finger would cause a new pick each
// time.
void MouseInteractor::FollowTouch(int32_t x, int32_t y) {
    if (x == m_x && y == m_y)
        return;
    OnMove(x, y);
}

// Each press restarts the drag at its own position, also when another button is already down.
// m_pressed keeps the button until the end of the next Update, so a click that begins and ends
// between two frames is still seen.
void MouseInteractor::OnButtonDown(int32_t button, int32_t x, int32_t y) {
    m_x = m_pressX = x;
    m_y = m_pressY = y;
    m_buttons |= button;
    m_pressed |= button;
    m_changed = true;
}

void MouseInteractor::OnButtonUp(int32_t button, int32_t x, int32_t y) {
    m_x = x;
    m_y = y;
    // Only the held mask loses the button; m_pressed keeps it for the coming Update.
    m_buttons &= ~button;
    m_changed = true;
}

void MouseInteractor::OnWheel(int32_t delta) {
    m_wheel = delta;
    m_changed = true;
}

// Answers how far a binding's move went this frame, before multiplier and scale. Pointer and
// non-absolute drag moves are rates times the frame time; absolute drags and the wheel are plain
// amounts.
float MouseInteractor::_MoveValue(const Binding& binding, float frameTime, float width, float height) {
    if (binding.absolute) {
        if (binding.move == MoveDragX) {
            const float value = 2.0f * static_cast<float>(m_x - m_pressX) / width;
            // Moving the press point uses the distance up, so a pointer at rest gives 0 in the
            // next frame. A second absolute binding on the same axis would also read 0 in this
            // frame.
            m_pressX = m_x;
            return value;
        }
        if (binding.move == MoveDragY) {
            const float value = 2.0f * static_cast<float>(m_y - m_pressY) / height;
            m_pressY = m_y;
            return value;
        }
        return 0.0f;
    }
    switch (binding.move) {
    case MovePointerX: {
        const float nx = 2.0f * static_cast<float>(m_x) / width - 1.0f;
        // Inside the central zone the result is 0, and outside it the zone is taken off so motion
        // starts gently. With a zone of 0.2, nx 0.5 gives 0.3 and nx -0.1 gives 0.
        const float beyond = nx > 0.0f ? std::max(0.0f, nx - m_moveZoneWidth) : std::min(0.0f, nx + m_moveZoneWidth);
        return beyond * frameTime;
    }
    case MovePointerY: {
        const float ny = 1.0f - 2.0f * static_cast<float>(m_y) / height;
        const float beyond = ny > 0.0f ? std::max(0.0f, ny - m_moveZoneHeight) : std::min(0.0f, ny + m_moveZoneHeight);
        return beyond * frameTime;
    }
    case MoveDragX:
        // The offset already lacks the drag zone. It is measured from the press point, so a drag
        // held still beyond the zone keeps moving the avatar.
        return static_cast<float>(m_dragOffsetX) * frameTime / width;
    case MoveDragY:
        // Negated because window y grows downwards: dragging up is positive.
        return -static_cast<float>(m_dragOffsetY) * frameTime / height;
    case MoveWheel:
        return static_cast<float>(m_wheel);
    default:
        return 0.0f;
    }
}

void MouseInteractor::Update() {
    auto* scenes = dynamic_cast<SceneManager*>(m_registry->GetSceneManager());
    RootNode* root = scenes ? scenes->GetCurrentRoot() : nullptr;
    SceneBase* topScene = root ? &root->GetRootScene() : nullptr;
    auto* top = topScene ? dynamic_cast<Avatar*>(topScene->GetAvatar()) : nullptr;
    // At least 1, because the coordinates below are divided by it.
    const float width = topScene ? static_cast<float>(std::max(topScene->GetViewportWidth(), 1)) : 1.0f;
    const float height = topScene ? static_cast<float>(std::max(topScene->GetViewportHeight(), 1)) : 1.0f;

    // 1. A changed button mask (or none held) ends a navigating drag.
    if (m_buttons == 0 || m_buttons != m_previousButtons) {
        m_navigating = false;
        m_sensorHolds = false;
    }
    if (m_buttons != 0) {
        // The zone is a fraction of the viewport: 0.05 of 800 pixels is 40.
        const int zoneX = static_cast<int>(width * m_dragZoneWidth);
        const int zoneY = static_cast<int>(height * m_dragZoneHeight);
        const int dx = m_x - m_pressX, dy = m_y - m_pressY;
        // With a zone of 40 pixels, dx 50 leaves 10, dx 30 leaves 0 and dx -50 leaves -10.
        m_dragOffsetX = dx > 0 ? std::max(dx - zoneX, 0) : std::min(dx + zoneX, 0);
        m_dragOffsetY = dy > 0 ? std::max(dy - zoneY, 0) : std::min(dy + zoneY, 0);
    }
    // Stored after the comparison in step 1, which needs the mask of the previous update.
    m_previousButtons = m_buttons;

    // 2. The pointing-device sensors of the top avatar's scene.
    const float nx = 2.0f * static_cast<float>(m_x) / width - 1.0f;
    // Both coordinates run from -1 to 1 with y pointing up: x 600 of 800 gives 0.5.
    const float ny = 1.0f - 2.0f * static_cast<float>(m_y) / height;
    bool sensorTook = false;
    const ModeRecord* topRecord = top ? GetMode(top->GetNavigationMode()) : nullptr;
    if (top && topRecord && !m_navigating && m_changed && topRecord->touchButton != 0) {
        // Joining m_pressed in lets a click already released count as a pick. The masks must be
        // equal, so an extra held button sends the pointer to the hovering branch instead.
        if ((m_pressed | m_buttons) == topRecord->touchButton) {
            sensorTook = top->PointAt(true, topRecord->enableIsOver, nx, ny);
            m_sensorHolds = sensorTook && m_buttons != 0;
            // The sensor has seen this pointer state; a click already released still owes it the release.
            if (sensorTook && m_buttons == topRecord->touchButton)
                m_changed = false;
        } else {
            // The result is dropped on purpose of the flow below: hovering over a sensor does not
            // keep navigation from running.
            top->PointAt(false, topRecord->enableIsOver, nx, ny);
            m_sensorHolds = false;
        }
    }

    // A still pointer over a sensor's drag neither drags again nor hands the drag to navigation.
    if (!sensorTook && !m_sensorHolds) {
        // 3. The navigating avatar, when it listens to the mouse.
        SceneBase* navigationScene = m_registry->GetNavigationScene();
        // This avatar may belong to another scene than the top one: picking and look-at go through
        // top, while motion is applied here.
        auto* avatar = navigationScene ? dynamic_cast<Avatar*>(navigationScene->GetAvatar()) : nullptr;
        if (avatar && avatar->HasDevice(Avatar::DeviceMouse)) {
            const int mode = avatar->GetNavigationMode();
            const ModeRecord* record = GetMode(mode);
            // 4. Look at the pointed point, or make it the centre of rotation.
            if (record && top && !m_navigating && m_changed && m_buttons != 0 &&
                (m_buttons == record->lookAtButton || m_buttons == record->centreButton)) {
                // The press point is used, not the current pointer, so a slight slip of the hand
                // does not shift the target. The last argument is true for the centre button; if
                // both masks are equal, look-at wins.
                top->LookAt(*avatar, 2.0f * static_cast<float>(m_pressX) / width - 1.0f,
                            1.0f - 2.0f * static_cast<float>(m_pressY) / height, m_buttons != record->lookAtButton);
            }
            // 5. and 6. The bindings of the held buttons under the modifier state.
            avatar->currentSpeed = 0.0f;
            if (record && !record->rows.empty()) {
                const float translationScale = avatar->speed * avatar->speedFactor;
                const float rotationScale = avatar->rotationSpeed * avatar->rotationSpeedFactor;
                const float frameTime = m_registry->GetFrameTime();
                Vec3<float> translation;
                NavigationRotation rotation{};
                const auto& row = record->rows[NavigationProfile::ChooseRow(record->rows.size(), m_registry->modifierKeys)];
                if (!row.empty() && m_buttons >= 0 && m_buttons < 8) {
                    for (const Binding& binding : row.front()[static_cast<size_t>(m_buttons)]) {
                        if (!binding.enabled)
                            continue;
                        // An enabled binding claims the drag even while it is still inside the
                        // drag zone, so no sensor can take it over halfway.
                        if (m_buttons != 0)
                            m_navigating = true;
                        float value = _MoveValue(binding, frameTime, width, height);
                        if (value == 0.0f)
                            continue;
                        // This also covers the wheel with no button held; step 1 of the next
                        // update clears the flag again.
                        m_navigating = true;
                        value *= binding.multiplier;
                        if (binding.action >= 0 && binding.action <= 2) {
                            // Assigned, not added: of two bindings on one axis the later one that
                            // moved counts.
                            translation[binding.action] = value * translationScale;
                            // Dividing the frame time out again gives a speed per second. An
                            // offset of 100 of 800 pixels, 0.02 s, multiplier 4 and scale 1 make a
                            // step of 0.01 and a speed of 0.5.
                            if (!binding.absolute && frameTime > 0.0f)
                                avatar->currentSpeed = value * translationScale / frameTime;
                        } else if (binding.action >= 3 && binding.action <= 11) {
                            rotation[static_cast<size_t>(binding.action - 3)] = value * rotationScale;
                        } else if (binding.action == kActionAlongPointer && !binding.absolute) {
                            const float fov = BoundViewpoint::Of(navigationScene).FieldOfView(kMouseDefaultFieldOfView);
                            // Half the height of the view at distance 1; times the aspect ratio it
                            // is half the width.
                            const float t = std::tan(fov * 0.5f);
                            const float aspect = avatar->GetAspectRatio();
                            const float v = value * translationScale;
                            // Moves along the line through the pointer and replaces the whole
                            // translation. At the centre x and y are 0 and only z changes; at the
                            // right edge x is -t * aspect * v. A negative v goes towards the
                            // pointed spot, a positive one away from it.
                            translation = Vec3<float>((1.0f - 2.0f * static_cast<float>(m_x) / width) * t * aspect * v,
                                                      (2.0f * static_cast<float>(m_y) / height - 1.0f) * t * v, v);
                        }
                    }
                }
                // Called even when no binding moved, with zero translation and rotation.
                scenes->MoveAvatar(avatar, translation, rotation);
            }
            // 7. Without a navigation pass or a sensor that saw it, the change stays for the next pick.
            m_changed = false;
        }
    }

    // 8. The world's MouseSensors.
    if (root) {
        MouseSensor::Input input;
        input.x = m_x;
        input.y = m_y;
        // Includes buttons pressed since the last update, so the sensors see a quick click for one
        // frame.
        input.buttons = static_cast<uint32_t>(m_buttons | m_pressed);
        input.wheel = m_wheel;
        input.width = static_cast<int32_t>(width);
        input.height = static_cast<int32_t>(height);
        input.pointingActive = sensorTook;
        input.navigationActive = m_navigating;
        MouseSensor::UpdateAll(*root, input);
    }
    // 9.
    m_pressed = 0;
    // Cleared last, after bindings and MouseSensors have read it, so one wheel event acts in a
    // single update.
    m_wheel = 0;
}

} // namespace core
