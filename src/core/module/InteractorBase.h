#pragma once

namespace core {

class BrowserContext;

// An input device driving navigation. It enters itself in the browser context's interactor list for
// its whole life, so the context can update it every frame and reload its profile.
class InteractorBase {
public:
    explicit InteractorBase(BrowserContext* browser);
    InteractorBase(const InteractorBase&) = delete;
    InteractorBase& operator=(const InteractorBase&) = delete;
    virtual ~InteractorBase();

    // Re-reads the interactor's navigation settings.
    virtual bool LoadNavigationProfile() = 0;
    // One frame of input processing.
    virtual void Update() = 0;

    BrowserContext* GetBrowserContext() const { return m_browser; }
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }

protected:
    BrowserContext* m_browser;
    bool m_enabled = true;
};

} // namespace core
