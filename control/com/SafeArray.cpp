/*
 * Builds arrays of a checked shape and reads and writes their elements by index. Create tests the
 * element type and the bounds before anything is allocated, and the constructor then fills one
 * flat vector of Variants with typed zeros. GetElement and PutElement turn their indices into a
 * position in that vector through OffsetOf, which relies on the limits Create has checked.
 */
#include "SafeArray.h"

#include <limits>

namespace com {

namespace {

bool CanBeElementType(VarType type) {
    switch (type) {
    case VT_I1: case VT_UI1: case VT_I2: case VT_UI2: case VT_I4: case VT_UI4: case VT_I8: case VT_UI8:
    case VT_INT: case VT_UINT: case VT_R4: case VT_R8: case VT_BSTR: case VT_DISPATCH: case VT_UNKNOWN:
    case VT_ERROR: case VT_BOOL: case VT_VARIANT:
        return true;
    default:
        return false;
    }
}

// A new element already carries the array's element type, so reading one that was never written
// gives a typed zero; a VT_VARIANT element starts as VT_EMPTY.
Variant ZeroOf(VarType type) {
    switch (type) {
    case VT_VARIANT: return Variant();
    case VT_DISPATCH:
    case VT_UNKNOWN: return Variant::FromObject(type, nullptr);
    case VT_BSTR: return Variant::FromText(Bstr());
    case VT_R4: return Variant::FromFloat(0);
    case VT_R8: return Variant::FromDouble(0);
    case VT_BOOL: return Variant::FromBool(false);
    default: return Variant::FromInteger(type, 0);
    }
}

} // namespace

std::unique_ptr<SafeArray> SafeArray::Create(VarType elementType, std::span<const SafeArrayBound> bounds) {
    if (!CanBeElementType(elementType) || bounds.empty())
        return nullptr;
    uint64_t count = 1;
    for (const SafeArrayBound& bound : bounds) {
        const int64_t upper = int64_t{bound.lowerBound} + bound.count - 1;
        if (upper > std::numeric_limits<int32_t>::max())
            return nullptr;
        // The count is at most 2^22 before this step and a dimension's count is below 2^32, so the
        // product stays below 2^54 and cannot wrap. An empty dimension brings it to 0 for good.
        count *= bound.count;
        if (count > kMaxElements)
            return nullptr;
    }
    return std::unique_ptr<SafeArray>(
        new SafeArray(elementType, std::vector<SafeArrayBound>(bounds.begin(), bounds.end()), count));
}

SafeArray::SafeArray(VarType elementType, std::vector<SafeArrayBound> bounds, size_t count)
    : m_elementType(elementType), m_bounds(std::move(bounds)), m_elements(count, ZeroOf(elementType)) {}

HRESULT SafeArray::GetLBound(uint32_t dimension, int32_t& out) const {
    if (dimension < 1 || dimension > m_bounds.size())
        return DISP_E_BADINDEX;
    out = m_bounds[dimension - 1].lowerBound;
    return S_OK;
}

HRESULT SafeArray::GetUBound(uint32_t dimension, int32_t& out) const {
    if (dimension < 1 || dimension > m_bounds.size())
        return DISP_E_BADINDEX;
    const SafeArrayBound& bound = m_bounds[dimension - 1];
    // Create keeps every upper bound inside the 32-bit range; an empty dimension at the lowest lower
    // bound would reach below it and reports its lower bound instead.
    const int64_t upper = int64_t{bound.lowerBound} + bound.count - 1;
    out = upper < std::numeric_limits<int32_t>::min() ? bound.lowerBound : static_cast<int32_t>(upper);
    return S_OK;
}

HRESULT SafeArray::OffsetOf(std::span<const int32_t> indices, size_t& offset) const {
    if (indices.size() != m_bounds.size())
        return E_INVALIDARG;
    size_t position = 0;
    for (size_t i = 0; i < m_bounds.size(); ++i) {
        const int64_t step = int64_t{indices[i]} - m_bounds[i].lowerBound;
        if (step < 0 || step >= m_bounds[i].count)
            return DISP_E_BADINDEX;
        // The last dimension varies fastest. With counts 2 and 3 and lower bounds 0 and 1, indices
        // (1, 3) give steps 1 and 2: position goes from 0 to 1, then to 1 * 3 + 2 = 5, the last of
        // six elements.
        position = position * m_bounds[i].count + static_cast<size_t>(step);
    }
    offset = position;
    return S_OK;
}

HRESULT SafeArray::GetElement(std::span<const int32_t> indices, Variant& out) const {
    size_t offset = 0;
    const HRESULT result = OffsetOf(indices, offset);
    if (Succeeded(result))
        out = m_elements[offset];
    return result;
}

HRESULT SafeArray::PutElement(std::span<const int32_t> indices, const Variant& value) {
    size_t offset = 0;
    HRESULT result = OffsetOf(indices, offset);
    if (Failed(result))
        return result;
    // VT_VARIANT is no conversion target: ChangeType would answer DISP_E_BADVARTYPE, so the value
    // is stored as it is.
    if (m_elementType == VT_VARIANT) {
        m_elements[offset] = value;
        return S_OK;
    }
    return ChangeType(value, m_elementType, m_elements[offset]);
}

} // namespace com
