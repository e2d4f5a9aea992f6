#pragma once

#include "Variant.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace com {

struct SafeArrayBound {
    uint32_t count = 0;
    int32_t lowerBound = 0;
};

// An array of one element type with one or more dimensions, each with its own lower bound. Every
// index is checked against its dimension's bounds; dimensions are numbered from 1.
class SafeArray {
public:
    // Arrays from a page are bounded: more elements than this are refused.
    static constexpr uint64_t kMaxElements = uint64_t{1} << 22;

    // Null for an element type an array cannot hold, no dimensions, more than kMaxElements elements, or
    // an upper bound beyond the 32-bit index range.
    static std::unique_ptr<SafeArray> Create(VarType elementType, std::span<const SafeArrayBound> bounds);

    VarType ElementType() const { return m_elementType; }
    uint32_t Dimensions() const { return static_cast<uint32_t>(m_bounds.size()); }
    size_t ElementCount() const { return m_elements.size(); }

    // DISP_E_BADINDEX for a dimension outside 1..Dimensions(). An empty dimension's upper bound is one
    // below its lower bound.
    HRESULT GetLBound(uint32_t dimension, int32_t& out) const;
    HRESULT GetUBound(uint32_t dimension, int32_t& out) const;

    // One index per dimension, dimension 1 first: E_INVALIDARG for another number of indices,
    // DISP_E_BADINDEX for an index outside its bounds.
    HRESULT GetElement(std::span<const int32_t> indices, Variant& out) const;
    // Stores `value` converted by its real type to the element type (any value in a VT_VARIANT array).
    HRESULT PutElement(std::span<const int32_t> indices, const Variant& value);

private:
    SafeArray(VarType elementType, std::vector<SafeArrayBound> bounds, size_t count);
    HRESULT OffsetOf(std::span<const int32_t> indices, size_t& offset) const;

    VarType m_elementType;
    std::vector<SafeArrayBound> m_bounds;
    std::vector<Variant> m_elements;
};

} // namespace com
