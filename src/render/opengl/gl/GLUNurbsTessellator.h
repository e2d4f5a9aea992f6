#pragma once

#include "render/caches/NurbsSurfaceMesh.h"

namespace core {

// The NURBS surface tessellator over GLU's NURBS renderer in its tessellating mode: needs no GL context,
// one GLU renderer per call.
class GLUNurbsTessellator : public NurbsSurfaceTessellator {
public:
    void Tessellate(const NurbsSurfaceInput& input, GeometryArrays& out) override;
};

} // namespace core
