#pragma once

#include "core/math/Vec3.h"

#include <vector>

namespace core {

class NodeBase;

// The points and index list a coordinate emitter picks its start points from. Entries that are negative
// or name no point count as separators, so that no emission reads past either list.
class CoordinateEmission {
public:
    CoordinateEmission(NodeBase* coord, const std::vector<int>& coordIndex);

    // False without a Coordinate node or without a usable entry.
    bool IsUsable() const { return m_points && m_last >= 0; }
    bool IsEntry(long index) const;
    const Vec3<float>& PointOf(long index) const { return (*m_points)[static_cast<size_t>(m_index[index])]; }
    // Position of the last usable entry.
    long Last() const { return m_last; }
    // A random usable entry in 0..Last(), drawn as a share of Last(); -1 when there is none.
    long RandomEntry() const;
    // A random usable entry drawn modulo the entry count; -1 when there is none.
    long RandomEntryModulo() const;

private:
    long _FirstEntry() const;

    const std::vector<Vec3<float>>* m_points = nullptr;
    const std::vector<int>& m_index;
    long m_last = -1;
};

} // namespace core
