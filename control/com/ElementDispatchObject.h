#pragma once

#include "DispatchObject.h"

#include <optional>

namespace com {

// Elements or components reached by number as member names: "7" is dispatch id 17. The name is an
// optional '-' and decimal digits up to the first other character, so "3x" is 13 and "-" is 10; a name
// that starts otherwise, or whose number is too large, is unknown.
std::optional<DispId> NumericMemberId(const Bstr& name);

class ElementDispatchObject : public DispatchObject {
protected:
    using DispatchObject::DispatchObject;

    // `index` is the member id less 10, unchecked: each class answers DISP_E_BADINDEX for numbers it
    // does not have.
    virtual HRESULT ReadElement(int32_t index, Variant& value) = 0;
    virtual HRESULT WriteElement(int32_t index, const Variant& value) = 0;

    HRESULT IdOfUnknownName(const Bstr& name, DispId& id) override;
    HRESULT InvokeUnknownId(DispId id, uint16_t flags, const DispParams& parameters, Variant* result,
                            uint32_t* argumentError) override;
};

} // namespace com
