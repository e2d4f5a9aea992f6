#include "core/abstract/BoxUnion.h"

namespace core {

void BoxUnion::Add(const Vec3<float>& center, const Vec3<float>& size) {
    if (size.x == 0 && size.y == 0 && size.z == 0)
        return;
    Include(center, size);
}

void BoxUnion::Include(const Vec3<float>& center, const Vec3<float>& size) {
    Vec3<float> half = size * 0.5f;
    Vec3<float> lo = center - half;
    Vec3<float> hi = center + half;
    if (IsEmpty()) {
        m_min = lo;
        m_max = hi;
        return;
    }
    for (int i = 0; i < 3; ++i) {
        if (hi[i] > m_max[i])
            m_max[i] = hi[i];
        if (lo[i] < m_min[i])
            m_min[i] = lo[i];
    }
}

Vec3<float> BoxUnion::GetSize() const {
    if (IsEmpty())
        return {};
    return m_max - m_min;
}

Vec3<float> BoxUnion::GetCenter() const {
    if (IsEmpty())
        return {};
    return (m_min + m_max) * 0.5f;
}

} // namespace core
