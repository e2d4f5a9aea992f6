#pragma once

namespace core {

class Registry;

// An input device driving navigation. It enters itself in the browser context's interactor list for
// its whole life, so the context can update it every frame and reload its profile.
class InteractorBase {
public:
    explicit InteractorBase(Registry* registry);
    InteractorBase(const InteractorBase&) = delete;
    InteractorBase& operator=(const InteractorBase&) = delete;
    virtual ~InteractorBase();

    // Re-reads the interactor's navigation settings.
    virtual bool LoadNavigationProfile() = 0;
    // One frame of input processing.
    virtual void Update() = 0;

    Registry* GetRegistry() const { return m_registry; }
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }

protected:
    Registry* m_registry;
    bool m_enabled = true;
};

} // namespace core
