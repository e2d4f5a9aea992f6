#pragma once

#include "core/math/Vec3.h"

namespace core {

// The box around a grouping node's children, grown one child box (centre, size) at a time.
class BoxUnion {
public:
    // Children of size exactly 0 0 0 have no box and are skipped (a NaN component counts as a size).
    void Add(const Vec3<float>& center, const Vec3<float>& size);
    // Grows the union by the box whatever its size: a child box carried through a matrix that
    // collapses it still places the union.
    void Include(const Vec3<float>& center, const Vec3<float>& size);

    bool IsEmpty() const { return m_min.x > m_max.x; }
    // An empty union is the point 0 0 0.
    Vec3<float> GetSize() const;
    Vec3<float> GetCenter() const;

private:
    Vec3<float> m_min{1, 0, 0};
    Vec3<float> m_max{0, 0, 0};
};

} // namespace core
