#pragma once

#include "ControlInterfaces.h"
#include "com/DispatchObject.h"

#include <memory>
#include <string>

namespace control {

class ControlWindow;
class EngineBinding;

// The embeddable control. It owns no viewer logic: each control opens the engine from its own folder,
// starts one application object as an embedded viewer that renders into the control's window, hands
// that window's messages to it and opens the world the page names. Page scripts reach it through
// IDispatch (Url, Port, initJava, getBrowser, AboutBox); the embedding program through IEmbeddedControl.
class KelvraXCtrl : public com::DispatchObject, public IEmbeddedControl {
public:
    KelvraXCtrl();

    HRESULT QueryInterface(const Guid& iid, void** object) override { return DispatchObject::QueryInterface(iid, object); }
    uint32_t AddRef() override { return DispatchObject::AddRef(); }
    uint32_t Release() override { return DispatchObject::Release(); }

    HRESULT SetClientSite(IControlSite* site) override;
    HRESULT InitNew() override;
    HRESULT Load(IPropertyBag* bag) override;
    HRESULT Save(IPropertyBag* bag) override;
    HRESULT CreateInWindow(uintptr_t window, int width, int height) override;
    HRESULT DestroyWindow() override;
    intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    bool PreTranslateMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    HRESULT Draw(void* cairoContext, int x, int y, int width, int height) override;

    // The members page scripts call.
    const Bstr& GetUrl() const { return m_url; }
    void SetUrl(const Bstr& url);
    int32_t GetPort() const { return m_port; }
    void SetPort(int32_t port);
    bool InitJava(int32_t port);
    // A new browser object bound to this control's engine, with one reference for the caller; null
    // when none can be made.
    com::IUnknown* GetBrowser();
    void AboutBox();

    // The world the window opens when it is created, and the folder it is resolved against (empty:
    // the address is opened as it stands).
    const std::string& GetOpenUrl() const { return m_openUrl; }
    const std::string& GetOpenBase() const { return m_openBase; }
    const std::string& GetPageUrl() const { return m_pageUrl; }
    bool IsModified() const { return m_modified; }

    // The plug-in's way to the page: true when the embedding program followed the link.
    bool NavigateThroughSite(const std::string& url, const std::string& targetFrame);
    // Runs the embedding program's timer on the control's window (0 ms stops it); false without a site.
    bool SetSiteTimer(uint32_t id, uint32_t milliseconds);
    // The engine's desktop opener (xdg-open); false without an engine.
    bool OpenOnDesktop(const std::string& url) const;
    // Shows a text in the embedding program's status bar.
    void SetStatusText(const std::string& text);

    // Whether a page may start the engine's external Java link (initJava, Port): only when the user's
    // key store allows it, under "Software\Kelvra\KelvraX" value "AllowJavaLink" = "1".
    static bool IsJavaLinkAllowed();

protected:
    ~KelvraXCtrl() override;
    void* FindInterface(const Guid& iid) override;

private:
    // Reads or writes the persistent properties; reading also takes the page address and works out
    // what the window will open.
    void ExchangeProperties(IPropertyBag* bag, bool loading);
    intptr_t DefaultProcessing(uint32_t message);
    void ShutDownEngine();

    com::ComPtr<IControlSite> m_site;
    std::unique_ptr<EngineBinding> m_engine;
    // The application object started and has the window.
    bool m_running = false;
    std::unique_ptr<ControlWindow> m_window;
    uintptr_t m_windowId = 0;
    bool m_hostIsPowerPoint = false;
    Bstr m_url;
    int32_t m_port = 0;
    std::string m_openUrl;
    std::string m_openBase;
    std::string m_pageUrl;
    bool m_modified = false;
};

// Number of objects of the library alive, for DllCanUnloadNow.
int32_t& LiveObjectCount();

} // namespace control
