#include "ElementDispatchObject.h"

namespace com {

namespace {

constexpr DispId kFirstElementId = 10;
// Far beyond any element count, and small enough that the id never overflows.
constexpr int64_t kLargestElementNumber = 1000000000;

} // namespace

std::optional<DispId> NumericMemberId(const Bstr& name) {
    size_t position = 0;
    const bool negative = !name.empty() && name[0] == u'-';
    if (negative)
        ++position;
    int64_t value = 0;
    for (; position < name.size() && name[position] >= u'0' && name[position] <= u'9'; ++position) {
        value = value * 10 + (name[position] - u'0');
        if (value > kLargestElementNumber)
            return std::nullopt;
    }
    if (position == 0)
        return std::nullopt;
    return static_cast<DispId>(kFirstElementId + (negative ? -value : value));
}

HRESULT ElementDispatchObject::IdOfUnknownName(const Bstr& name, DispId& id) {
    const std::optional<DispId> numeric = NumericMemberId(name);
    if (!numeric)
        return DISP_E_UNKNOWNNAME;
    id = *numeric;
    return S_OK;
}

HRESULT ElementDispatchObject::InvokeUnknownId(DispId id, uint16_t flags, const DispParams& parameters,
                                               Variant* result, uint32_t* argumentError) {
    if (id < kFirstElementId)
        return DISP_E_MEMBERNOTFOUND;
    const int32_t index = id - kFirstElementId;
    if (flags & DISPATCH_PROPERTYGET) {
        Variant value;
        const HRESULT read = ReadElement(index, value);
        if (Succeeded(read) && result)
            *result = std::move(value);
        return read;
    }
    if (flags & DISPATCH_PROPERTYPUT) {
        if (parameters.arguments.empty())
            return DISP_E_BADPARAMCOUNT;
        if (argumentError)
            *argumentError = 0;
        return WriteElement(index, parameters.arguments.back());
    }
    return DISP_E_MEMBERNOTFOUND;
}

} // namespace com
