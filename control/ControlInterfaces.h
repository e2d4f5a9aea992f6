#pragma once

#include "com/Dispatch.h"

#include <cstdint>

// The contract between the control library and a program that embeds it. The library's entry points
// (DllGetClassObject and the others) are looked up by name; the program gets the control's class
// object from them, makes a control, hands it its site and a window, feeds it that window's
// messages and calls its members through IDispatch.
namespace control {

using com::Bstr;
using com::Guid;
using com::HRESULT;

inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFu);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110u);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111u);
inline constexpr HRESULT SELFREG_E_TYPELIB = static_cast<HRESULT>(0x80040200u);
inline constexpr HRESULT SELFREG_E_CLASS = static_cast<HRESULT>(0x80040201u);

// The control and its property page.
inline constexpr Guid CLSID_KelvraX{0xEB52A3B6u, 0xB1E6u, 0x4C36u, {0x8B, 0x07, 0xB2, 0xEF, 0x74, 0xBA, 0x77, 0xE7}};
inline constexpr Guid CLSID_KelvraXPropPage{0x3A10337Bu, 0xE691u, 0x45DBu, {0xA8, 0x6A, 0xA4, 0xAA, 0xFB, 0x18, 0x58, 0xED}};
inline constexpr Guid DIID_DKelvraX{0x0F3B7E34u, 0xFABDu, 0x4C4Fu, {0x8F, 0x28, 0x76, 0x7B, 0xB1, 0xB0, 0x0C, 0x02}};
inline constexpr Guid DIID_DKelvraXEvents{0x925EE737u, 0xB3E1u, 0x44ABu, {0xB5, 0xF8, 0x79, 0x6B, 0x16, 0xCC, 0x45, 0x27}};
inline constexpr Guid LIBID_KelvraXLib{0x93588061u, 0xD95Cu, 0x473Du, {0xB0, 0x8B, 0x60, 0xD9, 0x01, 0x0C, 0x6F, 0xF9}};
inline constexpr Guid APPID_KelvraX{0xB960813Cu, 0xFC95u, 0x4B51u, {0x85, 0x9F, 0x4A, 0xB0, 0xC6, 0x8D, 0xC7, 0x4E}};

// Our own interfaces of the embedding contract.
inline constexpr Guid IID_IClassFactory{0x00000001u, 0x0000u, 0x0000u, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr Guid IID_IControlSite{0x6B1C2F40u, 0x5E0Au, 0x4C7Du, {0x9A, 0x51, 0x20, 0x3E, 0x8F, 0x11, 0xC4, 0x01}};
inline constexpr Guid IID_IPropertyBag{0x6B1C2F40u, 0x5E0Au, 0x4C7Du, {0x9A, 0x51, 0x20, 0x3E, 0x8F, 0x11, 0xC4, 0x02}};
inline constexpr Guid IID_IEmbeddedControl{0x6B1C2F40u, 0x5E0Au, 0x4C7Du, {0x9A, 0x51, 0x20, 0x3E, 0x8F, 0x11, 0xC4, 0x03}};
inline constexpr Guid IID_IControlPropertyPage{0x6B1C2F40u, 0x5E0Au, 0x4C7Du, {0x9A, 0x51, 0x20, 0x3E, 0x8F, 0x11, 0xC4, 0x04}};

// Dispatch ids of the control's members.
inline constexpr com::DispId DISPID_ABOUTBOX = -552;
inline constexpr com::DispId kDispIdUrl = 1;
inline constexpr com::DispId kDispIdGetBrowser = 2;
inline constexpr com::DispId kDispIdInitJava = 3;
inline constexpr com::DispId kDispIdPort = 4;

// Window messages the control and the engine exchange keep their Windows numbers. Pointer positions
// travel in lParam as two signed 16-bit halves (x low), a size as width low and height high.
namespace message {
inline constexpr uint32_t kCreate = 0x0001;
inline constexpr uint32_t kDestroy = 0x0002;
inline constexpr uint32_t kSize = 0x0005;
inline constexpr uint32_t kPaint = 0x000F;
inline constexpr uint32_t kKeyDown = 0x0100;
inline constexpr uint32_t kKeyUp = 0x0101;
inline constexpr uint32_t kTimer = 0x0113;
inline constexpr uint32_t kMouseMove = 0x0200;
inline constexpr uint32_t kLeftButtonDown = 0x0201;
inline constexpr uint32_t kLeftButtonUp = 0x0202;
} // namespace message

class IClassFactory : public com::IUnknown {
public:
    // `outer` must be null: the classes cannot be aggregated.
    virtual HRESULT CreateInstance(com::IUnknown* outer, const Guid& iid, void** object) = 0;
    virtual HRESULT LockServer(bool lock) = 0;
};

// What the embedding program offers the control: the address of the page that holds it, its status
// bar, its hyperlink navigation and its timers on the control's window.
class IControlSite : public com::IUnknown {
public:
    // The page's address; E_FAIL when the program has none.
    virtual HRESULT GetPageUrl(Bstr& url) = 0;
    virtual HRESULT SetStatusText(const Bstr& text) = 0;
    // S_OK when the program followed the link itself (into `targetFrame`, or a frame of its choice
    // when empty); any other result leaves it to the control.
    virtual HRESULT NavigateToUrl(const Bstr& url, const Bstr& targetFrame) = 0;
    // Sends the control's window kTimer with wParam `id` every `milliseconds` (0 stops it).
    virtual HRESULT SetTimer(uint32_t id, uint32_t milliseconds) = 0;
};

// The page's stored properties, by name (the PARAM elements of an HTML object).
class IPropertyBag : public com::IUnknown {
public:
    // E_INVALIDARG when the bag has no such property.
    virtual HRESULT Read(const Bstr& name, com::Variant& value) = 0;
    virtual HRESULT Write(const Bstr& name, const com::Variant& value) = 0;
};

// The control as its embedding program drives it.
class IEmbeddedControl : public com::IUnknown {
public:
    virtual HRESULT SetClientSite(IControlSite* site) = 0;
    // A control without stored properties: every property at its default.
    virtual HRESULT InitNew() = 0;
    virtual HRESULT Load(IPropertyBag* bag) = 0;
    virtual HRESULT Save(IPropertyBag* bag) = 0;
    // The control takes `window` (an X window of the program's display) as its own and starts the
    // engine in it; E_FAIL when the engine could not be started.
    virtual HRESULT CreateInWindow(uintptr_t window, int width, int height) = 0;
    virtual HRESULT DestroyWindow() = 0;
    // One message of the control's window.
    virtual intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) = 0;
    // True when the control consumed the message before the program's own handling.
    virtual bool PreTranslateMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) = 0;
    // A picture of the control into a cairo context, within the bounds.
    virtual HRESULT Draw(void* cairoContext, int x, int y, int width, int height) = 0;
};

// The control's property page, as a design tool shows it for a control.
class IControlPropertyPage : public com::IUnknown {
public:
    // The control whose properties the page edits (through its IDispatch).
    virtual HRESULT SetObject(com::IUnknown* control) = 0;
    // The page as a modal dialog; its OK applies the field to the control. E_UNEXPECTED without a
    // control, E_FAIL without a display.
    virtual HRESULT Show() = 0;
};

} // namespace control

// The library's entry points, looked up by name.
extern "C" {
using DllGetClassObjectFunction = control::HRESULT (*)(const com::Guid& clsid, const com::Guid& iid, void** object);
using DllRegistrationFunction = control::HRESULT (*)();
}
