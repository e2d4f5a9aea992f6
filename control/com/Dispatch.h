#pragma once

#include "ComBase.h"
#include "Variant.h"

#include <cstdint>
#include <vector>

namespace com {

using DispId = int32_t;
constexpr DispId DISPID_VALUE = 0;
constexpr DispId DISPID_UNKNOWN = -1;
constexpr DispId DISPID_PROPERTYPUT = -3;

constexpr uint16_t DISPATCH_METHOD = 1;
constexpr uint16_t DISPATCH_PROPERTYGET = 2;
constexpr uint16_t DISPATCH_PROPERTYPUT = 4;
constexpr uint16_t DISPATCH_PROPERTYPUTREF = 8;

// The arguments of one call, the first argument first; a property put's value is the last argument,
// named DISPID_PROPERTYPUT.
struct DispParams {
    std::vector<Variant> arguments;
    std::vector<DispId> namedArguments;
};

// The description of a dispatch interface: its identity and its name.
class ITypeInfo : public IUnknown {
public:
    virtual HRESULT GetGuid(Guid& iid) = 0;
    virtual HRESULT GetName(Bstr& name) = 0;
};
inline constexpr Guid IID_ITypeInfo{0x00020401u, 0x0000u, 0x0000u, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// Late-bound calls by member id, and the ids of member names (matched without regard to case).
class IDispatch : public IUnknown {
public:
    // The first name is the member's; names after it would name its parameters, which no member offers.
    virtual HRESULT GetIDsOfNames(const Bstr* names, uint32_t count, DispId* ids) = 0;
    // `result` may be null when the caller wants no value; `argumentError`, if given, receives the index
    // of the argument that could not be converted.
    virtual HRESULT Invoke(DispId id, uint16_t flags, const DispParams& parameters, Variant* result,
                           uint32_t* argumentError) = 0;
    // How many descriptions the object offers (its default interface's, or none); E_POINTER for no count.
    virtual HRESULT GetTypeInfoCount(uint32_t* count) {
        if (!count)
            return E_POINTER;
        *count = 0;
        return S_OK;
    }
    // The description of the default interface with a reference added; DISP_E_BADINDEX for an index but 0.
    virtual HRESULT GetTypeInfo(uint32_t index, uint32_t locale, ITypeInfo** info) {
        (void)index;
        (void)locale;
        if (!info)
            return E_POINTER;
        *info = nullptr;
        return DISP_E_BADINDEX;
    }
};

} // namespace com
