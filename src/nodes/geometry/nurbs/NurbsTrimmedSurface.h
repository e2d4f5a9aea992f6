#pragma once

#include "core/nodefields/MFNodeDataType.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/geometry/nurbs/NurbsSurfaceNode.h"

#include <cstdint>

namespace core {

class NodeField;
class RootContext;

// A NURBS surface cut by closed trimming contours in its parameter plane.
class NurbsTrimmedSurface : public NurbsSurfaceNode<NurbsTrimmedSurface> {
public:
    static constexpr bool kSendsUnchangedTessellation = true;

    explicit NurbsTrimmedSurface(RootContext* rootContext);
    ~NurbsTrimmedSurface() override;

    static void BuildFieldTable(FieldTable<NurbsTrimmedSurface>& table);

    // Changed trimming curves, directly held or inside a contour, change the trimming.
    void OnChildChanged(uint16_t kind, uint16_t detail) override;

    void SetAddTrimmingContour(NodeField* value);
    void SetRemoveTrimmingContour(NodeField* value);
    void SetTrimmingContour(NodeField* value);

    MFNodeDataType<14> addTrimmingContour{this};
    MFNodeDataType<14> removeTrimmingContour{this};
    MFNodeDataType<14> trimmingContour{this};
};

} // namespace core
