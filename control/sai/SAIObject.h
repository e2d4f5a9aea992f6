#pragma once

#include "com/DispatchObject.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

namespace control::sai {

using com::HRESULT;

// Engine answers keep their codes but carry the failure bit, so a page's script sees a failed call
// rather than a success without a value.
namespace SAIError {
inline constexpr HRESULT kNoApplication = static_cast<HRESULT>(0xBD000002u);
inline constexpr HRESULT kNoScene = static_cast<HRESULT>(0xBD000003u);
inline constexpr HRESULT kRefused = static_cast<HRESULT>(0xBD000006u);
inline constexpr HRESULT kNoRouteField = static_cast<HRESULT>(0xBD00000Au);
inline constexpr HRESULT kNoSuchField = static_cast<HRESULT>(0xBD00000Bu);
inline constexpr HRESULT kUnknownName = static_cast<HRESULT>(0xBD00000Cu);
inline constexpr HRESULT kNotLoaded = static_cast<HRESULT>(0xBD00000Fu);
inline constexpr HRESULT kNoNamedNode = static_cast<HRESULT>(0xBD000011u);
inline constexpr HRESULT kNoEntry = static_cast<HRESULT>(0xBD000013u);
inline constexpr HRESULT kFailed = static_cast<HRESULT>(0xBD0000FFu);
// A value form the engine has no message for.
inline constexpr HRESULT kNotImplemented = static_cast<HRESULT>(0x80004001u);
} // namespace SAIError

// An engine result as the page sees it: 0 stays S_OK, every other code gets the failure bit.
HRESULT FromEngine(int32_t result);

using SAIMessageEntry = int32_t (*)(uint32_t message, void* const* input, void* const* output);

// What every object made for one engine shares: the application handle, the message entry, and a token
// that expires when the engine goes, after which no handle an object carries may be used.
struct EngineLink {
    void* application = nullptr;
    SAIMessageEntry send = nullptr;
    void* library = nullptr;
    std::weak_ptr<void> lifetime;

    bool Alive() const { return send && application && !lifetime.expired(); }
};
using EngineLinkPtr = std::shared_ptr<const EngineLink>;

struct SAIClass;

// The base of every scene-access object: its class's identity and dispatch table, and its engine link
// (null for an object a page created by class id, which then calls nothing).
class SAIObject : public com::DispatchObject {
public:
    const SAIClass& Class() const { return m_class; }
    const EngineLinkPtr& Link() const { return m_link; }
    void SetLink(EngineLinkPtr link) { m_link = std::move(link); }

    // The object of this library behind an interface a page passed in; null for a foreign object.
    static SAIObject* FromUnknown(com::IUnknown* object);
    template <class T> static T* As(com::IUnknown* object) { return dynamic_cast<T*>(FromUnknown(object)); }

    // One engine message: refused with kNoApplication when the link is null or the engine is gone.
    HRESULT Send(uint32_t message, std::initializer_list<const void*> in,
                 std::initializer_list<const void*> out = {}) const;
    // The engine's raw answer, or kNoApplication's code when there is no live engine.
    int32_t SendRaw(uint32_t message, std::initializer_list<const void*> in,
                    std::initializer_list<const void*> out = {}) const;
    bool HasEngine() const { return m_link && m_link->Alive(); }

protected:
    // Every live object keeps the library loaded (DllCanUnloadNow), as the control's own objects do.
    SAIObject(const SAIClass& type, const com::DispatchTable& table);
    ~SAIObject() override;

    void* FindInterface(const com::Guid& iid) override;
    com::ITypeInfo* DefaultTypeInfo() override;

private:
    const SAIClass& m_class;
    EngineLinkPtr m_link;
};

// Text across the boundary: the page's UTF-16 up to its first zero, and the engine's UTF-8.
std::string ToEngineText(const com::Bstr& text);
// False for malformed UTF-16 (a lone surrogate): values written into fields are refused then.
bool ToEngineTextChecked(const com::Bstr& text, std::string& out);
// False for malformed UTF-8.
bool FromEngineText(const std::string& text, com::Bstr& out);
// A text result: kFailed for malformed UTF-8, else S_OK and the text as a VT_BSTR value.
HRESULT TextResult(const std::string& text, com::Variant& result);

// Hands a new object to a page: the result holds the one reference.
com::Variant ObjectResult(com::IDispatch* object);

} // namespace control::sai
