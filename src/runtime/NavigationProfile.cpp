/*
 * Turns the settings' list of navigation modes into the registry's navigation types and hands the
 * complete device bindings found under those modes to a callback. The mode table, the choice of
 * source and the binding walk look up the same settings key, so they agree on which list is in
 * force. Bindings are matched to modes by name through the registry, so the types have to be
 * registered before bindings are walked. What a binding produces later enters the avatar's motion
 * through the action codes.
 */
#include "runtime/NavigationProfile.h"

#include "services/Registry.h"
#include "services/settings/Key.h"
#include "services/settings/RegistryValue.h"

namespace core {

namespace {

constexpr const char* kNavigationModesKey = "config/interface/navigationModes";

// Collision has no column because every built-in mode is registered with it on.
struct BuiltInMode {
    const char* name;
    bool gravity;
    bool objectFocus;
};

constexpr BuiltInMode kBuiltInModes[] = {{"WALK", true, false},         {"FLY", false, false},
                                         {"EXAMINE", false, true},      {"SLIDE", false, false},
                                         {"LOOKAT", false, true},       {"TOUCH_EXAMINE", false, true},
                                         {"TOUCH_PAN", false, true},    {"NONE", false, false}};

template <class T> bool ReadEntry(const Key& key, const char* name, T& value) {
    return GetRegistryValue<T>(key.FindValue(name), value);
}

} // namespace

void NavigationProfile::ReadNavigationModes(Registry& registry) {
    const Key* modes = registry.FindKey(kNavigationModesKey);
    // The old types go whenever the key exists, even an empty one; without the key the built-in
    // modes are registered with no clearing first.
    if (modes)
        registry.ClearNavigationTypes();
    if (!modes || modes->GetChildCount() == 0) {
        for (const BuiltInMode& mode : kBuiltInModes)
            registry.RegisterNavigationType(mode.name, true, mode.gravity, mode.objectFocus);
        return;
    }
    for (size_t i = 0; i < modes->GetChildCount(); ++i) {
        const Key& mode = *modes->GetChild(i);
        bool gravity = false;
        bool collision = true;
        bool objectFocus = false;
        ReadEntry(mode, "gravity", gravity);
        ReadEntry(mode, "collision", collision);
        ReadEntry(mode, "objectFocus", objectFocus);
        registry.RegisterNavigationType(mode.GetName(), collision, gravity, objectFocus);
    }
}

// An empty list gives Unchanged here although ReadNavigationModes registers the built-in modes for
// it, so modes and bindings fall back differently.
NavigationProfile::Source NavigationProfile::GetSource(const Registry& registry) {
    const Key* modes = registry.FindKey(kNavigationModesKey);
    if (!modes)
        return Source::BuiltIn;
    return modes->GetChildCount() == 0 ? Source::Unchanged : Source::Settings;
}

int NavigationProfile::GetProfileNumber(const Registry& registry) {
    int profile = 0;
    registry.GetSetting<int>("config/interface/navProfile", profile);
    return profile;
}

void NavigationProfile::ForEachBinding(const Registry& registry, const std::string& device, bool requireKey,
                                       bool requireButton,
                                       const std::function<void(int mode, const ProfileBinding&)>& add) {
    const Key* modes = registry.FindKey(kNavigationModesKey);
    if (!modes)
        return;
    for (size_t i = 0; i < modes->GetChildCount(); ++i) {
        const Key& mode = *modes->GetChild(i);
        // The id comes from the name and not from i, so a mode the registry doesn't know is
        // skipped without shifting the ones after it.
        const int id = registry.GetNavigationTypeId(mode.GetName());
        const Key* bindings = mode.FindKey(device);
        if (id < 0 || !bindings)
            continue;
        for (size_t b = 0; b < bindings->GetChildCount(); ++b) {
            const Key& entry = *bindings->GetChild(b);
            // A fresh binding for each entry, so nothing read from one carries over to the next.
            ProfileBinding binding;
            ReadEntry(entry, "enabled", binding.enabled);
            ReadEntry(entry, "modifier", binding.modifier);
            ReadEntry(entry, "absolute", binding.absolute);
            // The chain stops at the first required entry that can't be read: an action without a
            // multiplier never reaches the callback. The three optional reads above don't count
            // towards completeness.
            bool complete = ReadEntry(entry, "action", binding.action) &&
                            ReadEntry(entry, "multiplier", binding.multiplier);
            if (requireKey)
                complete = complete && ReadEntry(entry, "key", binding.key);
            if (requireButton)
                complete = complete && ReadEntry(entry, "button", binding.button) &&
                           ReadEntry(entry, "move", binding.move);
            if (complete)
                add(id, binding);
        }
    }
}

// Values are added, so several bindings on one channel sum up. Rotation codes shift down by 3:
// action 7 lands in rotation[4]. Any other code, such as 12, leaves both outputs untouched and
// returns false, so the caller can handle it.
bool NavigationProfile::AddAction(int action, float value, Vec3<float>& translation, NavigationRotation& rotation) {
    if (action >= 0 && action <= 2) {
        translation[action] += value;
        return true;
    }
    if (action >= 3 && action <= 11) {
        rotation[static_cast<size_t>(action - 3)] += value;
        return true;
    }
    return false;
}

} // namespace core
