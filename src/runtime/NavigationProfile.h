#pragma once

#include "core/math/Vec3.h"
#include "core/scene/SceneManagerBase.h"

#include <cstdint>
#include <functional>
#include <string>

namespace core {

class Key;
class Registry;

// One binding of a device in the navigation profile of the settings; required entries that are missing
// or of another type leave the binding unread.
struct ProfileBinding {
    bool enabled = true;
    int modifier = 0;
    int action = 0;
    float multiplier = 0.0f;
    std::string key;
    int button = 0;
    int move = 0;
    bool absolute = false;
};

// The navigation modes and the bindings profile shared by every interactor.
class NavigationProfile {
public:
    // Builds the browser's navigation mode table from "config/interface/navigationModes": its child keys
    // in order (gravity off, collision on and object focus off unless they say otherwise), or the eight
    // built-in modes when the key is missing or empty.
    static void ReadNavigationModes(Registry& registry);

    enum class Source { BuiltIn, Unchanged, Settings };
    // What an interactor's profile loading does: built-in bindings without a mode list, nothing for an
    // empty one (keyboard and gamepad), the settings' bindings otherwise.
    static Source GetSource(const Registry& registry);
    static int GetProfileNumber(const Registry& registry);

    // Calls back for every readable binding of the device ("keyboard", "mouse", "joystick") of every
    // mode of the settings' profile whose name has an id; the key-name entry is required only when
    // requireKey is set, button and move only when requireButton is set.
    static void ForEachBinding(const Registry& registry, const std::string& device, bool requireKey,
                               bool requireButton, const std::function<void(int mode, const ProfileBinding&)>& add);

    // The modifier row a mode with rowCount rows uses: the modifier state's row when it exists, else 0.
    static size_t ChooseRow(size_t rowCount, uint8_t modifiers) { return modifiers < rowCount ? modifiers : 0; }

    // Adds value to the channel of an action code (0-2 translation, 3-11 rotation); false for others.
    static bool AddAction(int action, float value, Vec3<float>& translation, NavigationRotation& rotation);
};

} // namespace core
