#include "nodes/particles/CoordinateEmission.h"

#include "core/node/NodeBase.h"
#include "nodes/geometry/Coordinate.h"
#include "nodes/particles/ParticleRandom.h"

namespace core {

namespace {
// Draws before giving up on a list with few usable entries among many separators.
constexpr int kEntryDraws = 64;
} // namespace

CoordinateEmission::CoordinateEmission(NodeBase* coord, const std::vector<int>& coordIndex) : m_index(coordIndex) {
    if (const auto* coordinate = dynamic_cast<const Coordinate*>(ResolveProtoInstance(coord)))
        m_points = &coordinate->point.GetValue();
    if (!m_points)
        return;
    for (long i = static_cast<long>(m_index.size()) - 1; i >= 0 && m_last < 0; --i)
        if (IsEntry(i))
            m_last = i;
}

bool CoordinateEmission::IsEntry(long index) const {
    return m_points && index >= 0 && index < static_cast<long>(m_index.size()) && m_index[index] >= 0 &&
           static_cast<size_t>(m_index[index]) < m_points->size();
}

long CoordinateEmission::RandomEntry() const {
    for (int draw = 0; draw < kEntryDraws; ++draw) {
        const long entry = static_cast<long>(m_last * static_cast<double>(NextRandom()) / kRandomMax);
        if (IsEntry(entry))
            return entry;
    }
    return _FirstEntry();
}

long CoordinateEmission::RandomEntryModulo() const {
    const auto count = static_cast<long>(m_index.size());
    if (count == 0)
        return -1;
    for (int draw = 0; draw < kEntryDraws; ++draw) {
        const long entry = NextRandom() % count;
        if (IsEntry(entry))
            return entry;
    }
    return _FirstEntry();
}

long CoordinateEmission::_FirstEntry() const {
    for (long entry = 0; entry <= m_last; ++entry)
        if (IsEntry(entry))
            return entry;
    return -1;
}

} // namespace core
