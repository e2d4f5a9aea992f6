#include "KelvraXCtrl.h"

#include "ControlDialogs.h"
#include "ControlWindow.h"
#include "EngineBinding.h"
#include "KelvraActiveXPlugin.h"
#include "PageAddress.h"
#include "com/DispatchTable.h"
#include "sai/BrowserObject.h"

#include "app/ApplicationBase.h"
#include "services/text/TextConversion.h"
#include "services/util/KeyStore.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>

namespace control {

namespace {

constexpr int32_t kVersion = 0x00050008;
constexpr const char* kConfigurationPath = "Config/KelvraPlayer5.xml";
constexpr int kUseDefault = static_cast<int>(0x80000000u);
constexpr uint32_t kFrameTimer = 1;
constexpr const char* kControlSettingsKey = "Software\\Kelvra\\KelvraX";

KelvraXCtrl& Of(com::IDispatch& self) { return static_cast<KelvraXCtrl&>(self); }

const com::DispatchTable& ControlTable() {
    using namespace com;
    static const DispatchTable table({
        {u"AboutBox", DISPID_ABOUTBOX, DISPATCH_METHOD, {},
         [](IDispatch& self, const std::vector<Variant>&, Variant&) {
             Of(self).AboutBox();
             return S_OK;
         }},
        {u"Url", kDispIdUrl, DISPATCH_PROPERTYGET, {},
         [](IDispatch& self, const std::vector<Variant>&, Variant& result) {
             result = Variant::FromText(Of(self).GetUrl());
             return S_OK;
         }},
        {u"Url", kDispIdUrl, DISPATCH_PROPERTYPUT, {VT_BSTR},
         [](IDispatch& self, const std::vector<Variant>& arguments, Variant&) {
             Of(self).SetUrl(arguments[0].Text());
             return S_OK;
         }},
        {u"getBrowser", kDispIdGetBrowser, DISPATCH_METHOD, {},
         [](IDispatch& self, const std::vector<Variant>&, Variant& result) {
             IUnknown* browser = Of(self).GetBrowser();
             result = Variant::FromObject(VT_UNKNOWN, browser);
             if (browser)
                 browser->Release();
             return S_OK;
         }},
        {u"initJava", kDispIdInitJava, DISPATCH_METHOD, {VT_I4},
         [](IDispatch& self, const std::vector<Variant>& arguments, Variant& result) {
             result = Variant::FromBool(Of(self).InitJava(static_cast<int32_t>(arguments[0].Integer())));
             return S_OK;
         }},
        {u"Port", kDispIdPort, DISPATCH_PROPERTYGET, {},
         [](IDispatch& self, const std::vector<Variant>&, Variant& result) {
             result = Variant::FromInt32(Of(self).GetPort());
             return S_OK;
         }},
        {u"Port", kDispIdPort, DISPATCH_PROPERTYPUT, {VT_I4},
         [](IDispatch& self, const std::vector<Variant>& arguments, Variant&) {
             Of(self).SetPort(static_cast<int32_t>(arguments[0].Integer()));
             return S_OK;
         }},
    });
    return table;
}

bool HostIsPowerPoint() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0)
        return false;
    const std::string program(path, static_cast<size_t>(length));
    return program.substr(program.find_last_of("/\\") + 1) == "POWERPNT.EXE";
}

// A property of the bag as text; empty when the bag lacks it or it is no text.
std::string ReadText(IPropertyBag* bag, const Bstr& name, Bstr* wide = nullptr) {
    com::Variant value;
    Bstr text;
    if (bag && com::Succeeded(bag->Read(name, value)))
        com::ToText(value, text);
    if (wide)
        *wide = text;
    return core::ToUtf8(text);
}

intptr_t SizeParameter(int width, int height) {
    return static_cast<intptr_t>((static_cast<uint32_t>(height & 0xFFFF) << 16) | static_cast<uint32_t>(width & 0xFFFF));
}

} // namespace

int32_t& LiveObjectCount() {
    static int32_t count = 0;
    return count;
}

KelvraXCtrl::KelvraXCtrl() : DispatchObject(ControlTable()), m_hostIsPowerPoint(HostIsPowerPoint()) {
    ++LiveObjectCount();
}

KelvraXCtrl::~KelvraXCtrl() {
    ShutDownEngine();
    --LiveObjectCount();
}

void* KelvraXCtrl::FindInterface(const Guid& iid) {
    if (iid == IID_IEmbeddedControl)
        return static_cast<IEmbeddedControl*>(this);
    if (iid == DIID_DKelvraX)
        return static_cast<com::IDispatch*>(this);
    return DispatchObject::FindInterface(iid);
}

HRESULT KelvraXCtrl::SetClientSite(IControlSite* site) {
    m_site = site;
    return com::S_OK;
}

void KelvraXCtrl::ExchangeProperties(IPropertyBag* bag, bool loading) {
    if (!loading) {
        bag->Write(u"_Version", com::Variant::FromInt32(kVersion));
        bag->Write(u"Port", com::Variant::FromInt32(m_port));
        bag->Write(u"Url", com::Variant::FromText(m_url));
        if (m_url.empty()) {
            bag->Write(u"URL", com::Variant::FromText(Bstr()));
            bag->Write(u"SRC", com::Variant::FromText(Bstr()));
        }
        return;
    }
    m_port = 0;
    com::Variant port;
    if (bag && com::Succeeded(bag->Read(u"Port", port)) && com::Failed(com::ToInt32(port, m_port)))
        m_port = 0;
    std::string open = ReadText(bag, u"Url", &m_url);
    if (open.empty())
        open = ReadText(bag, u"URL");
    if (open.empty())
        open = ReadText(bag, u"SRC");
    // The page's address whole, in UTF-8: it is the base of a relative world address. The engine
    // resolves against it and decodes the escapes of a local path (a '+' stays a plus, and a '%' that
    // starts no escape stays as written).
    Bstr page;
    m_pageUrl.clear();
    if (m_site && com::Succeeded(m_site->GetPageUrl(page)))
        m_pageUrl = core::ToUtf8(page);
    m_openUrl = open;
    m_openBase = PageDirectoryOf(m_pageUrl);
}

HRESULT KelvraXCtrl::InitNew() {
    ExchangeProperties(nullptr, true);
    // Without stored properties the Url opens as it stands, not resolved against the page.
    m_openUrl = core::ToUtf8(m_url);
    m_openBase.clear();
    // An empty control that a presentation program inserts asks for its world at once.
    std::string chosen;
    if (m_url.empty() && m_hostIsPowerPoint && m_running &&
        ChooseWorldFile(m_engine->Application().GetOpenFileFilter(), chosen)) {
        m_openUrl = chosen;
        m_url = core::ToWide(chosen);
    }
    return com::S_OK;
}

HRESULT KelvraXCtrl::Load(IPropertyBag* bag) {
    if (!bag)
        return com::E_POINTER;
    ExchangeProperties(bag, true);
    return com::S_OK;
}

HRESULT KelvraXCtrl::Save(IPropertyBag* bag) {
    if (!bag)
        return com::E_POINTER;
    ExchangeProperties(bag, false);
    m_modified = false;
    return com::S_OK;
}

HRESULT KelvraXCtrl::CreateInWindow(uintptr_t window, int width, int height) {
    if (!window)
        return com::E_INVALIDARG;
    if (m_engine)
        return com::S_OK;
    m_windowId = window;
    m_window = std::make_unique<ControlWindow>(window);
    std::string error;
    m_engine = EngineBinding::OpenBesideControl(error);
    if (!m_engine) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return E_FAIL;
    }
    core::ApplicationBase& application = m_engine->Application();
    const std::string installFolder = EngineBinding::ControlFolder() + "/";
    // A refused start keeps the application object until the window goes, but no message reaches it.
    if (!application.Initialize(false, m_engine->LibraryHandle(), 0, kConfigurationPath, installFolder) ||
        !application.Start(0, true))
        return E_FAIL;
    m_running = true;
    application.SetPlugin(new KelvraActiveXPlugin(*this));
    application.CreateMainWindow(window, kUseDefault, kUseDefault, kUseDefault, kUseDefault);
    // The engine answers its window's creation with the frame period it wants; the embedding
    // program's loop runs that timer on the control's window.
    const intptr_t period = application.WindowProc(window, message::kCreate, 0, 0, nullptr);
    if (period > 0 && m_site)
        m_site->SetTimer(kFrameTimer, static_cast<uint32_t>(period));
    if (width > 0 && height > 0)
        application.WindowProc(window, message::kSize, 0, SizeParameter(width, height), nullptr);
    application.LoadUrl(m_openUrl, m_openBase, std::string(), true, true, std::string());
    return com::S_OK;
}

void KelvraXCtrl::ShutDownEngine() {
    if (!m_engine)
        return;
    if (m_site)
        m_site->SetTimer(kFrameTimer, 0);
    // The page may keep browser objects: they let go of the engine before it shuts down.
    m_engine->EndSceneAccess();
    m_engine->Application().Shutdown();
    m_running = false;
    // Deletes the application object, and with it the plug-in, before the library closes.
    m_engine.reset();
}

HRESULT KelvraXCtrl::DestroyWindow() {
    if (m_running)
        m_engine->Application().WindowProc(m_windowId, message::kDestroy, 0, 0, nullptr);
    ShutDownEngine();
    m_window.reset();
    m_windowId = 0;
    return com::S_OK;
}

intptr_t KelvraXCtrl::DefaultProcessing(uint32_t message) {
    if (message == message::kPaint && m_window)
        m_window->PaintPlaceholder(core::ToUtf8(m_url));
    return 0;
}

intptr_t KelvraXCtrl::WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (!m_running)
        return DefaultProcessing(message);
    core::ApplicationBase& application = m_engine->Application();
    bool handled = false;
    const intptr_t result = application.WindowProc(m_windowId, message, wParam, lParam, &handled);
    switch (message) {
    case message::kPaint:
    case message::kTimer:
        // Here the timer runs the frame itself (no paint follows it), so it brings the status text too.
        if (application.IsStatusTextChanged()) {
            SetStatusText(application.GetStatusText());
            application.SetStatusTextChanged(false);
        }
        break;
    case message::kMouseMove:
        // Embedded, the engine's render window is the control's own.
        if (m_hostIsPowerPoint && m_window)
            m_window->TakeFocus();
        break;
    case message::kLeftButtonDown:
        if (m_window)
            m_window->TakeFocus();
        break;
    default:
        break;
    }
    return handled ? result : DefaultProcessing(message);
}

bool KelvraXCtrl::PreTranslateMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    // Page Up to Down arrow reach the engine and never scroll the page.
    constexpr uintptr_t kFirstNavigationKey = 0x21;
    constexpr uintptr_t kLastNavigationKey = 0x28;
    if ((message == message::kKeyDown || message == message::kKeyUp) && wParam >= kFirstNavigationKey &&
        wParam <= kLastNavigationKey) {
        WindowProc(message, wParam, lParam);
        return true;
    }
    return false;
}

HRESULT KelvraXCtrl::Draw(void* cairoContext, int x, int y, int width, int height) {
    if (!cairoContext)
        return com::E_POINTER;
    DrawPlaceholder(static_cast<cairo_t*>(cairoContext), x, y, width, height, core::ToUtf8(m_url));
    return com::S_OK;
}

void KelvraXCtrl::SetUrl(const Bstr& url) {
    m_url = url;
    const std::string text = core::ToUtf8(url);
    // Opened at once as it stands: not resolved against the page, not decoded.
    if (m_running) {
        m_engine->Application().LoadUrl(text, std::string(), std::string(), true, true, std::string());
    } else {
        m_openUrl = text;
        m_openBase.clear();
        DefaultProcessing(message::kPaint);
    }
    m_modified = true;
}

bool KelvraXCtrl::IsJavaLinkAllowed() {
    core::KeyStore store(core::KeyStore::DefaultPath());
    std::string allowed;
    return store.Load() && store.GetString(kControlSettingsKey, "AllowJavaLink", allowed) && allowed == "1";
}

void KelvraXCtrl::SetPort(int32_t port) {
    m_port = port;
    if (m_running && IsJavaLinkAllowed())
        m_engine->Application().InitJava(port);
    m_modified = true;
}

bool KelvraXCtrl::InitJava(int32_t port) {
    if (!m_running || !IsJavaLinkAllowed())
        return false;
    return m_engine->Application().InitJava(port);
}

com::IUnknown* KelvraXCtrl::GetBrowser() {
    // Before the window exists there is no engine to bind a browser to: the object has no engine link.
    if (!m_running)
        return sai::CreateUnlinkedBrowserObject(m_pageUrl);
    return sai::CreateBrowserObject(*m_engine, m_pageUrl);
}

void KelvraXCtrl::AboutBox() {
    ShowAboutBox();
}

bool KelvraXCtrl::NavigateThroughSite(const std::string& url, const std::string& targetFrame) {
    return m_site && m_site->NavigateToUrl(core::ToWide(url), core::ToWide(targetFrame)) == com::S_OK;
}

bool KelvraXCtrl::SetSiteTimer(uint32_t id, uint32_t milliseconds) {
    return m_site && m_site->SetTimer(id, milliseconds) == com::S_OK;
}

bool KelvraXCtrl::OpenOnDesktop(const std::string& url) const {
    if (!m_engine)
        return false;
    using OpenFunction = bool (*)(const char*);
    auto open = reinterpret_cast<OpenFunction>(dlsym(m_engine->LibraryHandle(), "OpenUrlOnDesktop"));
    return open && open(url.c_str());
}

void KelvraXCtrl::SetStatusText(const std::string& text) {
    if (m_site)
        m_site->SetStatusText(core::ToWide(text));
}

} // namespace control
