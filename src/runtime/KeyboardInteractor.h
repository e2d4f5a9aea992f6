#pragma once

#include "core/module/InteractorBase.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace core {

class Registry;

// The keyboard: keeps the browser's modifier state, hands every key to the world's key sensors, and
// each frame turns the one held navigation key into avatar motion through a table of bindings per
// navigation mode and modifier row. Key codes are Windows virtual-key codes.
class KeyboardInteractor : public InteractorBase {
public:
    enum : int { KeyShift = 16, KeyControl = 17, KeyAlt = 18 };
    enum Modifier : uint8_t { ModifierShift = 1, ModifierControl = 2, ModifierAlt = 4 };

    // Which keys navigate when the settings do not say.
    static constexpr bool kArrowKeysByDefault = false;
    static constexpr bool kWasdKeysByDefault = true;

    explicit KeyboardInteractor(Registry* registry);
    ~KeyboardInteractor() override;

    bool LoadNavigationProfile() override;
    bool CreateDefaultBindings(int profile);
    int GetType() const { return 1; }
    void Update() override;

    bool AddBinding(int mode, int modifier, int action, bool enabled, const std::string& keyName, float multiplier);
    // One character names the code of its value (signed 8 bits: "W" the W key, "w" F8); otherwise the
    // bracketed names of the navigation keys and the function keys, exactly.
    static bool ParseKeyName(const std::string& name, int& code);

    void OnKeyDown(int code, bool repeat);
    void OnKeyUp(int code);
    void OnFocusLost();
    int GetHeldKey() const { return m_heldKey; }

    struct Binding {
        int action = 0;
        bool enabled = false;
        float multiplier = 1.0f;
    };
    // The binding of a key in a mode's modifier row; a disabled one when there is none.
    Binding GetBinding(int mode, int row, int code) const;
    size_t GetRowCount(int mode) const;

private:
    Registry* m_registry;
    std::vector<std::vector<std::map<int, Binding>>> m_bindings;
    int m_heldKey = 0;
    // The avatar's speed is this interactor's to clear once its key no longer moves it.
    bool m_setSpeed = false;
};

} // namespace core
