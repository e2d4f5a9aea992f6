#pragma once

#include "core/math/Rotation4.h"
#include "core/math/Vec3.h"

namespace core {

// The two steps shared by the matrix decompositions: orthonormal rows with their scale, and the
// rotation of an orthonormal basis.
template <typename T> class RowDecomposition {
public:
    // Gram-Schmidt on the three rows; a mirroring basis negates the scale and the rows.
    static Vec3<T> Orthonormalize(Vec3<T> rows[3]);
    // clampTrace: treat a non-positive trace + 1 as a half turn instead of taking its root.
    static Rotation4<T> Rotation(Vec3<T> rows[3], bool clampTrace);
};

} // namespace core
