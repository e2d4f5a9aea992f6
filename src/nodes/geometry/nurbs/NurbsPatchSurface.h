#pragma once

#include "core/nodetable/FieldTable.h"
#include "nodes/geometry/nurbs/NurbsSurfaceNode.h"

namespace core {

class RootContext;

// A NURBS surface over a grid of control points, tessellated by its render cache.
class NurbsPatchSurface : public NurbsSurfaceNode<NurbsPatchSurface> {
public:
    // An unchanged tessellation value sends nothing and keeps the tessellation.
    static constexpr bool kSendsUnchangedTessellation = false;

    explicit NurbsPatchSurface(RootContext* rootContext);
    ~NurbsPatchSurface() override;

    static void BuildFieldTable(FieldTable<NurbsPatchSurface>& table);
};

} // namespace core
