/*
 * Plays the host of an embedded control: it loads the control's shared library, answers the
 * control's calls and feeds it window messages from an X11 window. ControlLibrary creates objects
 * through the library's exported functions. Site and PropertyBag take the control's calls and keep
 * what it tells them in plain members. HostWindow::Pump turns X events and the timers recorded in
 * Site into messages, which Deliver hands over. CallMember and its two wrappers reach an object's
 * members by name.
 */
#include "ContainerHost.h"

#include "com/SafeArray.h"

#include "services/text/TextConversion.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <dlfcn.h>

#include <thread>

namespace container {

using namespace control;

std::unique_ptr<ControlLibrary> ControlLibrary::Open(const std::string& path, std::string& error) {
    // RTLD_NOW makes an unresolved function fail here instead of at a later call, and RTLD_LOCAL
    // keeps the library's symbols from being used to resolve libraries loaded after it.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = dlerror();
        error = "Unable to load " + path + " " + (reason ? reason : "");
        return nullptr;
    }
    // The handle has its owner from here on, so the early return below also closes the library.
    std::unique_ptr<ControlLibrary> library(new ControlLibrary(handle));
    if (!library->Entry("DllGetClassObject")) {
        error = path + " has no DllGetClassObject";
        return nullptr;
    }
    return library;
}

// Objects from this library run code inside it and have to be released before this point.
ControlLibrary::~ControlLibrary() {
    dlclose(m_handle);
}

void* ControlLibrary::Entry(const char* name) const {
    return dlsym(m_handle, name);
}

HRESULT ControlLibrary::GetClassObject(const com::Guid& clsid, const com::Guid& iid, void** object) const {
    auto getClassObject = reinterpret_cast<DllGetClassObjectFunction>(Entry("DllGetClassObject"));
    return getClassObject(clsid, iid, object);
}

HRESULT ControlLibrary::CreateObject(const com::Guid& clsid, const com::Guid& iid, void** object) const {
    void* found = nullptr;
    const HRESULT result = GetClassObject(clsid, IID_IClassFactory, &found);
    if (com::Failed(result))
        return result;
    // Adopt takes over the reference GetClassObject handed out, so the factory is released when
    // this method returns.
    auto factory = com::ComPtr<IClassFactory>::Adopt(static_cast<IClassFactory*>(found));
    return factory->CreateInstance(nullptr, iid, object);
}

HRESULT ControlLibrary::CreateControl(com::ComPtr<IEmbeddedControl>& control) const {
    // The old control is let go before a new one is made, and a failure leaves the caller with a
    // null pointer.
    control.Reset();
    void* object = nullptr;
    const HRESULT made = CreateObject(CLSID_KelvraX, IID_IEmbeddedControl, &object);
    if (com::Succeeded(made))
        control = com::ComPtr<IEmbeddedControl>::Adopt(static_cast<IEmbeddedControl*>(object));
    return made;
}

HRESULT ControlLibrary::Register() const {
    return reinterpret_cast<DllRegistrationFunction>(Entry("DllRegisterServer"))();
}

HRESULT ControlLibrary::Unregister() const {
    return reinterpret_cast<DllRegistrationFunction>(Entry("DllUnregisterServer"))();
}

HRESULT ControlLibrary::CanUnloadNow() const {
    return reinterpret_cast<DllRegistrationFunction>(Entry("DllCanUnloadNow"))();
}

HRESULT PropertyBag::Read(const Bstr& name, com::Variant& value) {
    const auto found = values.find(name);
    if (found == values.end())
        return com::E_INVALIDARG;
    value = found->second;
    return com::S_OK;
}

HRESULT PropertyBag::Write(const Bstr& name, const com::Variant& value) {
    values[name] = value;
    return com::S_OK;
}

void* PropertyBag::FindInterface(const com::Guid& iid) {
    return iid == IID_IPropertyBag ? static_cast<IPropertyBag*>(this) : nullptr;
}

HRESULT Site::GetPageUrl(Bstr& url) {
    if (pageUrl.empty())
        return E_FAIL;
    url = pageUrl;
    return com::S_OK;
}

HRESULT Site::SetStatusText(const Bstr& text) {
    statusTexts.push_back(Narrow(text));
    return com::S_OK;
}

HRESULT Site::NavigateToUrl(const Bstr& url, const Bstr& targetFrame) {
    navigations.emplace_back(Narrow(url), Narrow(targetFrame));
    return followsLinks ? com::S_OK : E_FAIL;
}

// A period of 0 removes the timer, and a second call with the same id replaces its period. Nothing
// fires here; Pump reads the map and sends the ticks.
HRESULT Site::SetTimer(uint32_t id, uint32_t milliseconds) {
    if (milliseconds == 0)
        timers.erase(id);
    else
        timers[id] = milliseconds;
    return com::S_OK;
}

void* Site::FindInterface(const com::Guid& iid) {
    return iid == IID_IControlSite ? static_cast<IControlSite*>(this) : nullptr;
}

// The window has to go while its connection is still open.
HostWindow::~HostWindow() {
    if (m_display) {
        if (m_window)
            XDestroyWindow(m_display, static_cast<Window>(m_window));
        XCloseDisplay(m_display);
    }
}

bool HostWindow::Create(int width, int height) {
    m_display = XOpenDisplay(nullptr);
    if (!m_display)
        return false;
    const int screen = DefaultScreen(m_display);
    const Window window = XCreateSimpleWindow(m_display, RootWindow(m_display, screen), 0, 0, static_cast<unsigned>(width),
                                              static_cast<unsigned>(height), 0, BlackPixel(m_display, screen),
                                              BlackPixel(m_display, screen));
    // Events are selected before the window is mapped, so the first Expose is not missed.
    XSelectInput(m_display, window,
                 ExposureMask | StructureNotifyMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                     KeyPressMask | KeyReleaseMask);
    XStoreName(m_display, window, "Kelvra Container");
    XMapWindow(m_display, window);
    XSync(m_display, False);
    m_window = window;
    m_width = width;
    m_height = height;
    return true;
}

// Packs x into the low 16 bits and y into the high 16: (3, 2) gives 2 * 65536 + 3 = 131075. The
// masks keep a negative x, such as -1 cut to 0xFFFF, from spilling into y's half. Pump packs a
// width and height the same way.
intptr_t PointParameter(int x, int y) {
    return static_cast<intptr_t>((static_cast<uint32_t>(y & 0xFFFF) << 16) | static_cast<uint32_t>(x & 0xFFFF));
}

namespace {

// The virtual-key codes of the keys a page's control cares about.
uintptr_t VirtualKey(KeySym symbol) {
    switch (symbol) {
    case XK_Prior: return 0x21;
    case XK_Next: return 0x22;
    case XK_End: return 0x23;
    case XK_Home: return 0x24;
    case XK_Left: return 0x25;
    case XK_Up: return 0x26;
    case XK_Right: return 0x27;
    case XK_Down: return 0x28;
    default: break;
    }
    // Letters go by their capital, so XK_a gives 0x41; the KeySyms of capitals and digits already
    // equal their codes. A result of 0 means the key has no code here, and Pump drops it.
    if (symbol >= XK_a && symbol <= XK_z)
        return 'A' + (symbol - XK_a);
    if ((symbol >= XK_A && symbol <= XK_Z) || (symbol >= XK_0 && symbol <= XK_9))
        return symbol;
    return 0;
}

} // namespace

void HostWindow::Deliver(IEmbeddedControl& control, uint32_t message, uintptr_t wParam, intptr_t lParam) const {
    // As a message loop does: the control may take a key before the window sees it.
    if (!control.PreTranslateMessage(message, wParam, lParam))
        control.WindowProc(message, wParam, lParam);
}

// Queued events go first, then due timers, and the clock is tested last, so even a duration of 0
// makes one full pass.
void HostWindow::Pump(IEmbeddedControl& control, const Site& site, std::chrono::milliseconds duration) {
    const auto end = std::chrono::steady_clock::now() + duration;
    for (;;) {
        while (m_display && XPending(m_display)) {
            XEvent event{};
            XNextEvent(m_display, &event);
            switch (event.type) {
            case Expose:
                // Expose events come in runs that count down, so waiting for 0 gives one paint for
                // the run.
                if (event.xexpose.count == 0)
                    Deliver(control, message::kPaint, 0, 0);
                break;
            case ConfigureNotify:
                // A ConfigureNotify also comes when the window merely moves, so a size equal to
                // the stored one sends nothing.
                if (event.xconfigure.width != m_width || event.xconfigure.height != m_height) {
                    m_width = event.xconfigure.width;
                    m_height = event.xconfigure.height;
                    Deliver(control, message::kSize, 0, PointParameter(m_width, m_height));
                }
                break;
            case ButtonPress:
            case ButtonRelease:
                if (event.xbutton.button == Button1)
                    Deliver(control, event.type == ButtonPress ? message::kLeftButtonDown : message::kLeftButtonUp,
                            event.type == ButtonPress ? 1 : 0, PointParameter(event.xbutton.x, event.xbutton.y));
                break;
            case MotionNotify:
                Deliver(control, message::kMouseMove, 0, PointParameter(event.xmotion.x, event.xmotion.y));
                break;
            case KeyPress:
            case KeyRelease:
                // Index 0 is the unshifted symbol, so a letter gives the same code with or without
                // Shift.
                if (const uintptr_t key = VirtualKey(XLookupKeysym(&event.xkey, 0)))
                    Deliver(control, event.type == KeyPress ? message::kKeyDown : message::kKeyUp, key, 1);
                break;
            default:
                break;
            }
        }
        const auto now = std::chrono::steady_clock::now();
        for (const auto& [id, period] : site.timers) {
            auto& next = m_nextTicks[id];
            if (next <= now) {
                // The next tick counts from now, not from the time that was missed: a 10 ms timer
                // served 35 ms late ticks once and does not catch up.
                next = now + std::chrono::milliseconds(period);
                Deliver(control, message::kTimer, id, 0);
            }
        }
        if (std::chrono::steady_clock::now() >= end)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

long HostWindow::ReadPixel(int x, int y) const {
    // Asking XGetImage for a point outside the window would raise an X error, which ends the
    // process by default. A colour is 0 to 0xFFFFFF, so -1 cannot be mistaken for one.
    if (!m_display || x < 0 || y < 0 || x >= m_width || y >= m_height)
        return -1;
    XImage* image = XGetImage(m_display, static_cast<Window>(m_window), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return -1;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return static_cast<long>(pixel & 0xFFFFFF);
}

// The messages go straight to the control, so the real pointer does not move. The call takes at
// least 450 ms.
void HostWindow::Click(IEmbeddedControl& control, const Site& site, int x, int y) {
    // The engine looks at the pointer once a frame: each step gets frames of its own.
    const std::chrono::milliseconds step(150);
    Deliver(control, message::kMouseMove, 0, PointParameter(x, y));
    Pump(control, site, step);
    Deliver(control, message::kLeftButtonDown, 1, PointParameter(x, y));
    Pump(control, site, step);
    Deliver(control, message::kLeftButtonUp, 0, PointParameter(x, y));
    Pump(control, site, step);
}

HRESULT CallMember(com::IUnknown* object, const Bstr& name, uint16_t flags, std::vector<com::Variant> arguments,
                   com::Variant* result) {
    if (!object)
        return com::E_POINTER;
    void* found = nullptr;
    const HRESULT queried = object->QueryInterface(com::IID_IDispatch, &found);
    if (com::Failed(queried))
        return queried;
    auto dispatch = com::ComPtr<com::IDispatch>::Adopt(static_cast<com::IDispatch*>(found));
    com::DispId id = com::DISPID_UNKNOWN;
    const HRESULT named = dispatch->GetIDsOfNames(&name, 1, &id);
    if (com::Failed(named))
        return named;
    com::DispParams parameters{std::move(arguments), {}};
    // By the Automation convention the new value of a property put is a named argument with this
    // id.
    if (flags & com::DISPATCH_PROPERTYPUT)
        parameters.namedArguments.push_back(com::DISPID_PROPERTYPUT);
    return dispatch->Invoke(id, flags, parameters, result, nullptr);
}

HRESULT GetProperty(com::IUnknown* object, const Bstr& name, com::Variant& result) {
    return CallMember(object, name, com::DISPATCH_PROPERTYGET, {}, &result);
}

HRESULT PutProperty(com::IUnknown* object, const Bstr& name, com::Variant value) {
    std::vector<com::Variant> arguments;
    arguments.push_back(std::move(value));
    return CallMember(object, name, com::DISPATCH_PROPERTYPUT, std::move(arguments));
}

std::string Narrow(const Bstr& text) {
    return core::ToUtf8(text);
}

Bstr Widen(const std::string& text) {
    return core::ToWide(text);
}

} // namespace container
