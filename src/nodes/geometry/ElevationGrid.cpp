/*
 * Keeps a height grid's fields, its bounding box and its checks before drawing. Handlers store a
 * delivered value, then mark the box stale, the matching flag of the render cache, or both,
 * depending on what the value affects. Changes inside held property nodes arrive through
 * OnChildChanged and end in the same cache flags. UpdateBounds later recomputes the box if it was
 * marked, and Validate compares the property lists with the grid's size and sets the triangle
 * count.
 */
#include "nodes/geometry/ElevationGrid.h"

#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/geometry/ChildChangeFlags.h"
#include "nodes/geometry/ElevationGridChecks.h"
#include "nodes/geometry/NodeFieldStore.h"
#include "nodes/geometry/PropertyCounts.h"

#include <algorithm>
#include <climits>

namespace core {

namespace {

using Grid = ElevationGrid;
} // namespace

ElevationGrid::ElevationGrid(RootContext* rootContext) : GeometryNode(rootContext) {
    SetNodeType(NodeTypeElevationGrid);
}

ElevationGrid::~ElevationGrid() {
    // The cache is destroyed before the routes are deleted and while the fields still exist. From
    // here on MarkCache finds no cache and does nothing.
    m_renderCache.reset();
    DeleteOutputRoutes();
}

void ElevationGrid::BuildFieldTable(FieldTable<ElevationGrid>& table) {
    table.SetName("ElevationGrid");
    // `set_height` and `height` are separate fields with separate storage; the handler of the
    // first feeds the second.
    table.AddEntry(FieldCode::MFFloat, "set_height", AccessCode::InputOnly, &Grid::set_height,
                   &Grid::SetSetHeight);
    table.AddEntry(FieldCode::SFNode, "color", AccessCode::InputOutput, &Grid::color, &Grid::SetColor);
    table.AddEntry(FieldCode::SFNode, "normal", AccessCode::InputOutput, &Grid::normal, &Grid::SetNormal);
    table.AddEntry(FieldCode::SFNode, "texCoord", AccessCode::InputOutput, &Grid::texCoord,
                   &Grid::SetTexCoord);
    table.AddEntry(FieldCode::MFFloat, "height", AccessCode::InitializeOnly, &Grid::height, &Grid::SetHeight);
    table.AddEntry(FieldCode::SFBool, "ccw", AccessCode::InitializeOnly, &Grid::ccw,
                   &StoreAndSend<&Grid::ccw, Grid>);
    table.AddEntry(FieldCode::SFBool, "colorPerVertex", AccessCode::InitializeOnly, &Grid::colorPerVertex,
                   &StoreAndSend<&Grid::colorPerVertex, Grid>);
    table.AddEntry(FieldCode::SFFloat, "creaseAngle", AccessCode::InitializeOnly, &Grid::creaseAngle,
                   &StoreAndSend<&Grid::creaseAngle, Grid>);
    table.AddEntry(FieldCode::SFBool, "normalPerVertex", AccessCode::InitializeOnly, &Grid::normalPerVertex,
                   &StoreAndSend<&Grid::normalPerVertex, Grid>);
    table.AddEntry(FieldCode::SFBool, "solid", AccessCode::InitializeOnly, &Grid::solid,
                   &StoreAndSend<&Grid::solid, Grid>);
    table.AddEntry(FieldCode::SFInt32, "xDimension", AccessCode::InitializeOnly, &Grid::xDimension,
                   &Grid::SetXDimension);
    table.AddEntry(FieldCode::SFFloat, "xSpacing", AccessCode::InitializeOnly, &Grid::xSpacing,
                   &Grid::SetXSpacing);
    table.AddEntry(FieldCode::SFInt32, "zDimension", AccessCode::InitializeOnly, &Grid::zDimension,
                   &Grid::SetZDimension);
    table.AddEntry(FieldCode::SFFloat, "zSpacing", AccessCode::InitializeOnly, &Grid::zSpacing,
                   &Grid::SetZSpacing);
    table.AddMetadataEntry();
    table.AddEntry(FieldCode::MFNode, "attrib", AccessCode::InputOutput, &Grid::attrib, &Grid::SetAttrib);
    table.AddEntry(FieldCode::SFNode, "fogCoord", AccessCode::InputOutput, &Grid::fogCoord,
                   &Grid::SetFogCoord);
}

// The event keeps its own value and is passed on to `height`.
void ElevationGrid::SetSetHeight(NodeField* value) {
    if (StoreDelivered(set_height, value))
        SetHeight(&set_height);
}

// Heights set the box's vertical extent as well as the mesh, so both are marked. A value that is
// not stored marks neither.
void ElevationGrid::SetHeight(NodeField* value) {
    if (!StoreDelivered(height, value))
        return;
    MarkChanged();
    MarkCache(&ElevationGridRenderFlags::heightChanged);
}

// A new property node is read again at the next rebuild.
void ElevationGrid::SetColor(NodeField* value) {
    if (StoreDeliveredNode(color, value))
        MarkCache(&ElevationGridRenderFlags::colorChanged);
}

void ElevationGrid::SetNormal(NodeField* value) {
    if (StoreDeliveredNode(normal, value))
        MarkCache(&ElevationGridRenderFlags::normalChanged);
}

void ElevationGrid::SetTexCoord(NodeField* value) {
    if (StoreDeliveredNode(texCoord, value))
        MarkCache(&ElevationGridRenderFlags::texCoordChanged);
}

void ElevationGrid::SetFogCoord(NodeField* value) {
    if (StoreDeliveredNode(fogCoord, value))
        MarkCache(&ElevationGridRenderFlags::fogCoordChanged);
}

void ElevationGrid::SetAttrib(NodeField* value) {
    if (StoreDeliveredNodes(attrib, value))
        MarkCache(&ElevationGridRenderFlags::attribChanged);
}

// Only read before the first bounds update, so the box is not marked stale.
void ElevationGrid::SetXDimension(NodeField* value) {
    StoreDelivered(xDimension, value);
}

void ElevationGrid::SetXSpacing(NodeField* value) {
    if (StoreDelivered(xSpacing, value))
        MarkChanged();
}

void ElevationGrid::SetZDimension(NodeField* value) {
    if (StoreDelivered(zDimension, value))
        MarkChanged();
}

void ElevationGrid::SetZSpacing(NodeField* value) {
    if (StoreDelivered(zSpacing, value))
        MarkChanged();
}

// The lookup turns the kind of the changed child into a pointer to one cache flag. A null pointer
// means the kind does not concern the grid, and the change is ignored.
void ElevationGrid::OnChildChanged(uint16_t kind, uint16_t) {
    if (ElevationGridRenderFlags::Flag flag = ChildChangeFlags::ForElevationGrid(kind))
        MarkCache(flag);
}

// Returns true when the box was recomputed and false when nothing was marked. Example: 3 by 5
// vertices with spacings 2 and 1 and heights from 1 to 4 give a size of (4, 3, 4) and a centre of
// (2, 2.5, 2).
bool ElevationGrid::UpdateBounds(bool) {
    if (!HasFlag(FlagChanged | FlagChildChanged))
        return false;
    const std::vector<float>& heights = height.GetValue();
    float lowest = 0.0f, highest = 0.0f;
    // An empty list has no lowest element to dereference; without heights the box stays flat at y
    // = 0.
    if (!heights.empty()) {
        const auto [low, high] = std::minmax_element(heights.begin(), heights.end());
        lowest = *low;
        highest = *high;
    }
    // A row of n vertices spans n - 1 gaps. The dimension is widened first so that subtracting 1
    // cannot overflow an int.
    m_bboxSize = Vec3<float>(
        static_cast<float>(static_cast<int64_t>(xDimension.GetValue()) - 1) * xSpacing.GetValue(),
        highest - lowest,
        static_cast<float>(static_cast<int64_t>(zDimension.GetValue()) - 1) * zSpacing.GetValue());
    // The grid starts at the origin, so half the size is the centre in X and Z. In Y the heights
    // may lie anywhere, so the midpoint of the extremes is used.
    m_bboxCenter = Vec3<float>(m_bboxSize[0] * 0.5f, (lowest + highest) * 0.5f, m_bboxSize[2] * 0.5f);
    ClearFlags(FlagChanged | FlagChildChanged);
    return true;
}

// Returns a message for the first shortfall found, or nothing if the lists suffice. The triangle
// count is set before the property checks, so it is written even when a message follows.
std::optional<std::string> ElevationGrid::Validate() {
    const int64_t x = xDimension.GetValue();
    const int64_t z = zDimension.GetValue();
    // No vertices or no cells: nothing to check. Two negative dimensions, though, would multiply to a
    // positive size the cache cannot lay out.
    if (x <= 0 || z <= 0) {
        m_triangleCount = 0;
        // Other pairs with a zero or negative dimension, such as 0 by 5 or -1 by 4, pass with no
        // triangles.
        if (x < 0 && z < 0)
            return "xDimension and zDimension must be greater than 0";
        return std::nullopt;
    }
    // Both factors are below 2^31, so the products fit 64 bits.
    const auto vertices = static_cast<uint64_t>(x * z);
    // A grid one vertex wide or deep has no cells, so its lists are not checked.
    const auto cells = static_cast<uint64_t>((x - 1) * (z - 1));
    // Two triangles per cell: 3 by 4 vertices make 6 cells and 12 triangles. From 32769 by 32769
    // vertices the doubled count reaches 2^31, one more than int32_t holds, hence the clamp.
    m_triangleCount = static_cast<int32_t>(std::min<uint64_t>(2 * cells, INT32_MAX));
    if (cells == 0)
        return std::nullopt;
    // Surplus heights are accepted; the test is for too few.
    if (height.GetValue().size() < vertices)
        return "Not enough height values";
    // The holders take the addresses of this node's own fields, so the counts reflect what is held
    // now.
    PropertyCounts::Holders holders;
    holders.color = &color;
    holders.normal = &normal;
    holders.texCoord = &texCoord;
    holders.fogCoord = &fogCoord;
    holders.attrib = &attrib;
    const PropertyCounts counts = PropertyCounts::Of(holders);
    if (auto shortfall = ElevationGridChecks::CheckProperties(counts, vertices, cells, colorPerVertex.GetValue(),
                                                              normalPerVertex.GetValue()))
        return shortfall;
    // The cache reads one fog depth and one attribute value per vertex as well.
    if (counts.fogDepths > 0 && counts.fogDepths < vertices)
        return "Not enough fog coordinate values";
    if (counts.attribComponentsInvalid)
        return PropertyCounts::kBadComponents;
    // A count of zero passes here, as it does for fog depths: the test applies once some values
    // are present.
    if (counts.attribVertices > 0 && counts.attribVertices < vertices)
        return "Not enough vertex attribute values";
    return std::nullopt;
}

} // namespace core
