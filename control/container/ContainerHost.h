#pragma once

#include "ControlInterfaces.h"

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct _XDisplay;

// A small embedding program's side of the control: it plays the page that holds the control. Shared
// by the test container program and the control's tests.
namespace container {

using com::Bstr;
using com::HRESULT;

// libKelvraEngineX.so opened with dlopen and reached through its entry points only.
class ControlLibrary {
public:
    static std::unique_ptr<ControlLibrary> Open(const std::string& path, std::string& error);
    ~ControlLibrary();
    ControlLibrary(const ControlLibrary&) = delete;
    ControlLibrary& operator=(const ControlLibrary&) = delete;

    HRESULT CreateControl(com::ComPtr<control::IEmbeddedControl>& control) const;
    // Any class of the library, through its class object.
    HRESULT CreateObject(const com::Guid& clsid, const com::Guid& iid, void** object) const;
    HRESULT GetClassObject(const com::Guid& clsid, const com::Guid& iid, void** object) const;
    HRESULT Register() const;
    HRESULT Unregister() const;
    HRESULT CanUnloadNow() const;

private:
    explicit ControlLibrary(void* handle) : m_handle(handle) {}
    void* Entry(const char* name) const;

    void* m_handle;
};

// The page's stored properties.
class PropertyBag : public com::ComObject<control::IPropertyBag> {
public:
    HRESULT Read(const Bstr& name, com::Variant& value) override;
    HRESULT Write(const Bstr& name, const com::Variant& value) override;

    std::map<Bstr, com::Variant> values;

protected:
    void* FindInterface(const com::Guid& iid) override;
};

// The page around the control: its address, status bar, hyperlink navigation and window timers.
class Site : public com::ComObject<control::IControlSite> {
public:
    HRESULT GetPageUrl(Bstr& url) override;
    HRESULT SetStatusText(const Bstr& text) override;
    HRESULT NavigateToUrl(const Bstr& url, const Bstr& targetFrame) override;
    HRESULT SetTimer(uint32_t id, uint32_t milliseconds) override;

    Bstr pageUrl;
    bool followsLinks = true;
    std::vector<std::string> statusTexts;
    std::vector<std::pair<std::string, std::string>> navigations;
    std::map<uint32_t, uint32_t> timers;

protected:
    void* FindInterface(const com::Guid& iid) override;
};

// A top-level X window of the program's own that the control lives in, and the program's loop: X
// events become the control's window messages, and the timers the control asked for tick.
class HostWindow {
public:
    HostWindow() = default;
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    bool Create(int width, int height);
    uintptr_t Id() const { return m_window; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

    // Runs the loop for `duration`, delivering to `control`; `site` holds its timers.
    void Pump(control::IEmbeddedControl& control, const Site& site, std::chrono::milliseconds duration);
    // Until `done` says so or `limit` passed; true when it did.
    template <class Condition>
    bool PumpUntil(control::IEmbeddedControl& control, const Site& site, std::chrono::milliseconds limit, Condition done) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            Pump(control, site, std::chrono::milliseconds(20));
            if (done())
                return true;
        }
        return false;
    }
    // The colour at a point of the window as 0xRRGGBB; -1 when it cannot be read.
    long ReadPixel(int x, int y) const;
    // A click of the left button at a point, as the window system would deliver it.
    void Click(control::IEmbeddedControl& control, const Site& site, int x, int y);

private:
    void Deliver(control::IEmbeddedControl& control, uint32_t message, uintptr_t wParam, intptr_t lParam) const;

    _XDisplay* m_display = nullptr;
    uintptr_t m_window = 0;
    int m_width = 0;
    int m_height = 0;
    std::map<uint32_t, std::chrono::steady_clock::time_point> m_nextTicks;
};

intptr_t PointParameter(int x, int y);

// Late-bound calls, as a page's script makes them: the member is found by name, then invoked.
HRESULT CallMember(com::IUnknown* object, const Bstr& name, uint16_t flags, std::vector<com::Variant> arguments,
                   com::Variant* result = nullptr);
HRESULT GetProperty(com::IUnknown* object, const Bstr& name, com::Variant& result);
HRESULT PutProperty(com::IUnknown* object, const Bstr& name, com::Variant value);

std::string Narrow(const Bstr& text);
Bstr Widen(const std::string& text);

} // namespace container
