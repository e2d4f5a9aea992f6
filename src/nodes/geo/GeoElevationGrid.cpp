/*
 * Converts a grid of heights in a geographic system into geocentric points relative to an optional
 * origin, and derives the bounding box and triangle count. Setters only store values and raise
 * marks; UpdateBounds later parses the system if it changed, converts the points if needed and
 * measures them. m_points holds the result in double precision without the origin's rotation,
 * which is applied when points are read or the box is made. GetScenePoints therefore returns what
 * the last conversion left and does not start one itself.
 */
#include "nodes/geo/GeoElevationGrid.h"

#include "core/math/Quaternion.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/scene/RootContext.h"
#include "nodes/geo/GeoNode.h"
#include "nodes/geo/GeoOrigin.h"
#include "nodes/geometry/ChildChangeFlags.h"
#include "nodes/geometry/DeliveredNodes.h"
#include "nodes/geometry/ElevationGridChecks.h"
#include "nodes/geometry/NodeFieldStore.h"
#include "nodes/geometry/PropertyCounts.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace core {

namespace {

using GeoGrid = GeoElevationGrid;

// Heights, dimensions and spacings: a new value asks for the points to be converted again.
template <auto Field> void GeoGridSetShape(GeoGrid& node, NodeField* value) {
    // Several changes before the next UpdateBounds cost one conversion, because only a mark is set
    // here.
    if (StoreDelivered(node.*Field, value))
        node.MarkGridChanged();
}

// Colours, normals and texture coordinates do not move points, so no conversion is asked for.
template <auto Field> void GeoGridSetNode(GeoGrid& node, NodeField* value) {
    StoreDeliveredNode(node.*Field, value);
}

} // namespace

GeoElevationGrid::GeoElevationGrid(RootContext* rootContext)
    : GeometryNode(rootContext), geoSystem(DefaultGeoSystem()) {
    SetNodeType(NodeTypeGeoElevationGrid);
}

// The render cache goes first, while the fields are still alive.
GeoElevationGrid::~GeoElevationGrid() {
    m_renderCache.reset();
    DeleteOutputRoutes();
}

void GeoElevationGrid::BuildFieldTable(FieldTable<GeoElevationGrid>& table) {
    constexpr int kInit = AccessCode::InitializeOnly;
    constexpr int kInOut = AccessCode::InputOutput;
    table.SetName("GeoElevationGrid");
    // height itself is InitializeOnly, so set_height is the way in for new heights while the scene
    // runs.
    table.AddEntry(FieldCode::MFDouble, "set_height", AccessCode::InputOnly, &GeoGrid::set_height,
                   &GeoGrid::SetSetHeight);
    table.AddEntry(FieldCode::SFNode, "color", kInOut, &GeoGrid::color, &GeoGridSetNode<&GeoGrid::color>);
    table.AddMetadataEntry();
    table.AddEntry(FieldCode::SFNode, "normal", kInOut, &GeoGrid::normal, &GeoGridSetNode<&GeoGrid::normal>);
    table.AddEntry(FieldCode::SFNode, "texCoord", kInOut, &GeoGrid::texCoord, &GeoGridSetNode<&GeoGrid::texCoord>);
    table.AddEntry(FieldCode::SFFloat, "yScale", kInOut, &GeoGrid::yScale, &GeoGrid::SetYScale);
    table.AddEntry(FieldCode::SFBool, "ccw", kInit, &GeoGrid::ccw, &StoreAndSend<&GeoGrid::ccw, GeoGrid>);
    table.AddEntry(FieldCode::SFBool, "colorPerVertex", kInit, &GeoGrid::colorPerVertex,
                   &StoreAndSend<&GeoGrid::colorPerVertex, GeoGrid>);
    table.AddEntry(FieldCode::SFDouble, "creaseAngle", kInit, &GeoGrid::creaseAngle,
                   &StoreAndSend<&GeoGrid::creaseAngle, GeoGrid>);
    table.AddEntry(FieldCode::SFVec3d, "geoGridOrigin", kInit, &GeoGrid::geoGridOrigin,
                   &StoreAndSend<&GeoGrid::geoGridOrigin, GeoGrid>);
    table.AddEntry(FieldCode::SFNode, "geoOrigin", kInit, &GeoGrid::geoOrigin, &GeoGrid::SetGeoOrigin);
    table.AddEntry(FieldCode::MFString, "geoSystem", kInit, &GeoGrid::geoSystem, &GeoGrid::SetGeoSystem);
    table.AddEntry(FieldCode::MFDouble, "height", kInit, &GeoGrid::height, &GeoGridSetShape<&GeoGrid::height>);
    table.AddEntry(FieldCode::SFBool, "normalPerVertex", kInit, &GeoGrid::normalPerVertex,
                   &StoreAndSend<&GeoGrid::normalPerVertex, GeoGrid>);
    table.AddEntry(FieldCode::SFBool, "solid", kInit, &GeoGrid::solid, &StoreAndSend<&GeoGrid::solid, GeoGrid>);
    table.AddEntry(FieldCode::SFInt32, "xDimension", kInit, &GeoGrid::xDimension,
                   &GeoGridSetShape<&GeoGrid::xDimension>);
    table.AddEntry(FieldCode::SFDouble, "xSpacing", kInit, &GeoGrid::xSpacing, &GeoGridSetShape<&GeoGrid::xSpacing>);
    table.AddEntry(FieldCode::SFInt32, "zDimension", kInit, &GeoGrid::zDimension,
                   &GeoGridSetShape<&GeoGrid::zDimension>);
    table.AddEntry(FieldCode::SFDouble, "zSpacing", kInit, &GeoGrid::zSpacing, &GeoGridSetShape<&GeoGrid::zSpacing>);
}

// Both marks are needed: UpdateBounds leaves early when no change is flagged, and past that it
// converts the points only if m_gridChanged is set.
void GeoElevationGrid::MarkGridChanged() {
    m_gridChanged = true;
    MarkChanged();
}

// The event keeps its own value and is passed on to `height`.
void GeoElevationGrid::SetSetHeight(NodeField* value) {
    if (!StoreDelivered(set_height, value))
        return;
    // The input field itself serves as the delivered value. The marks below follow whatever this
    // second store returns.
    StoreDelivered(height, &set_height);
    MarkCache(&ElevationGridRenderFlags::heightChanged);
    MarkGridChanged();
}

void GeoElevationGrid::SetYScale(NodeField* value) {
    if (!StoreDelivered(yScale, value))
        return;
    MarkCache(&ElevationGridRenderFlags::heightChanged);
    MarkGridChanged();
}

void GeoElevationGrid::SetGeoOrigin(NodeField* value) {
    StoreDeliveredNode(geoOrigin, value);
    MarkChildChanged();
}

// Parsing waits for UpdateBounds, which fills m_spec before any point is converted with it.
void GeoElevationGrid::SetGeoSystem(NodeField* value) {
    if (StoreDelivered(geoSystem, value))
        m_geoSystemChanged = true;
}

// A kind that has no flag for elevation grids gives a null flag, and the cache is left alone.
void GeoElevationGrid::OnChildChanged(uint16_t kind, uint16_t) {
    if (ElevationGridRenderFlags::Flag flag = ChildChangeFlags::ForElevationGrid(kind))
        MarkCache(flag);
}

// The fallback has angle 0, which callers test to skip turning altogether.
Rotation4<float> GeoElevationGrid::GetOriginRotation() const {
    if (GeoOrigin* origin = GeoOriginOf(geoOrigin))
        return origin->GetRotation();
    return Rotation4<float>(0, 0, 1, 0);
}

// For callers that need only floats; the double values are dropped.
void GeoElevationGrid::GetScenePoints(std::vector<Vec3<float>>& out) const {
    std::vector<Vec3<double>> exact;
    GetScenePoints(out, exact);
}

// Both lists are replaced and get the same points in the same order, so an index is valid in
// either. Callers that need more than float precision take the second one.
void GeoElevationGrid::GetScenePoints(std::vector<Vec3<float>>& out, std::vector<Vec3<double>>& exact) const {
    out.clear();
    out.reserve(m_points.size());
    exact.clear();
    exact.reserve(m_points.size());
    const Rotation4<float> rotation = GetOriginRotation();
    const bool turned = rotation.angle != 0;
    const Quaternion<double> turn(
        Rotation4<double>(rotation.x, rotation.y, rotation.z, static_cast<double>(rotation.angle)));
    // p is a copy on purpose: turning the stored point would add the rotation again on each call.
    for (Vec3<double> p : m_points) {
        if (turned)
            turn.RotateVector(p);
        exact.push_back(p);
        out.emplace_back(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z));
    }
}

void GeoElevationGrid::ComputeGridPoints() {
    // Cleared before the size test, so a rejected grid is not tried again until something marks
    // it.
    m_gridChanged = false;
    MarkCache(&ElevationGridRenderFlags::heightChanged);
    RootContext* context = GetRootContext(false);
    BrowserContext* browser = context ? context->GetBrowserContext() : nullptr;
    Vec3<double> originPosition;
    if (GeoOrigin* origin = GeoOriginOf(geoOrigin))
        originPosition = origin->GetGeocentricPosition();
    // Widened to 64 bits because the product can pass the 32-bit range: 100000 by 100000 is
    // 10000000000.
    const int64_t columns = xDimension.GetValue();
    const int64_t rows = zDimension.GetValue();
    // Emptied before the early return, so a rejected grid keeps no old points and gets a zero box.
    m_points.clear();
    // The limit is the height count or 65536, whichever is larger. With 10 heights, 200 by 200
    // (40000) is laid out and 300 by 300 (90000) is not.
    const std::vector<double>& heights = height.GetValue();
    // A grid far larger than its height list fails validation; it is not laid out point by point.
    if (columns < 1 || rows < 1 ||
        columns * rows > std::max<int64_t>(static_cast<int64_t>(heights.size()), int64_t{1} << 16))
        return;
    const Vec3<double> gridOrigin = geoGridOrigin.GetValue();
    const double scaleY = yScale.GetValue();
    m_points.reserve(static_cast<size_t>(columns * rows));
    for (int64_t j = 0; j < rows; ++j) {
        for (int64_t k = 0; k < columns; ++k) {
            // Heights run row by row: with 4 columns, row 2 and column 1 read index 9.
            const auto i = static_cast<size_t>(j * columns + k);
            // A short height list is reported by validation; the missing heights count as 0.
            const double h = i < heights.size() ? heights[i] : 0.0;
            // The height goes in the third component. For k = 3, j = 2, spacings 10 and 5, yScale
            // 2 and height 7 the offset is (30, 10, 14).
            const Vec3<double> offset(static_cast<double>(k) * xSpacing.GetValue(),
                                      static_cast<double>(j) * zSpacing.GetValue(), scaleY * h);
            const Vec3<double> coords = AddGeoOffset(browser, m_spec, gridOrigin, offset);
            // The origin is subtracted while still in double. Near the Earth's surface, about
            // 6378137 metres from the centre, neighbouring floats are 0.5 apart, so rounding first
            // would lose detail that the small difference keeps.
            m_points.push_back(GeoToGeocentric(browser, m_spec, coords) - originPosition);
        }
    }
}

// Returns true when the box was set anew, also for an empty grid, and false when nothing was
// flagged.
bool GeoElevationGrid::UpdateBounds(bool) {
    if (!HasFlag(FlagChanged | FlagChildChanged))
        return false;
    // Must come before the conversion, which reads m_spec. A new system moves the points even if
    // the heights are the same, hence the grid mark.
    if (m_geoSystemChanged) {
        m_geoSystemChanged = false;
        RootContext* context = GetRootContext(false);
        ParseGeoSystem(context ? context->GetBrowserContext() : nullptr, geoSystem.GetValue(), m_spec);
        m_gridChanged = true;
    }
    if (m_gridChanged)
        ComputeGridPoints();
    ClearFlags(FlagChanged | FlagChildChanged);
    // front() on an empty vector is undefined, so a grid without points ends here.
    if (m_points.empty()) {
        m_bboxSize = Vec3<float>(0, 0, 0);
        m_bboxCenter = Vec3<float>(0, 0, 0);
        return true;
    }
    // Starting from a real point rather than zero keeps the box from stretching to the origin.
    Vec3<double> low = m_points.front();
    Vec3<double> high = low;
    for (const Vec3<double>& p : m_points) {
        for (int a = 0; a < 3; ++a) {
            low[a] = std::min(low[a], p[a]);
            high[a] = std::max(high[a], p[a]);
        }
    }
    const Rotation4<float> rotation = GetOriginRotation();
    if (rotation.angle != 0) {
        // The box of the turned grid encloses the eight turned corners of the plain box.
        const Quaternion<double> turn(
            Rotation4<double>(rotation.x, rotation.y, rotation.z, static_cast<double>(rotation.angle)));
        // Infinite starting values make the first corner replace both limits.
        Vec3<double> turnedLow(INFINITY, INFINITY, INFINITY);
        Vec3<double> turnedHigh(-INFINITY, -INFINITY, -INFINITY);
        for (int corner = 0; corner < 8; ++corner) {
            // The bits of corner choose the side per axis: 5 is binary 101 and gives high.x,
            // low.y, high.z. The resulting box may be larger than the turned points need, but
            // never cuts them off.
            Vec3<double> p((corner & 1) ? high.x : low.x, (corner & 2) ? high.y : low.y,
                           (corner & 4) ? high.z : low.z);
            turn.RotateVector(p);
            for (int a = 0; a < 3; ++a) {
                turnedLow[a] = std::min(turnedLow[a], p[a]);
                turnedHigh[a] = std::max(turnedHigh[a], p[a]);
            }
        }
        low = turnedLow;
        high = turnedHigh;
    }
    // Limits (-2, 0, 0) and (4, 2, 0) give size (6, 2, 0) and centre (1, 1, 0). Rounding to float
    // comes last.
    const Vec3<double> size = high - low;
    const Vec3<double> center = (low + high) * 0.5;
    m_bboxSize = Vec3<float>(static_cast<float>(size.x), static_cast<float>(size.y), static_cast<float>(size.z));
    m_bboxCenter =
        Vec3<float>(static_cast<float>(center.x), static_cast<float>(center.y), static_cast<float>(center.z));
    return true;
}

// Also refreshes m_triangleCount. An empty or single-line grid is no error and returns without a
// message.
std::optional<std::string> GeoElevationGrid::Validate() {
    const int64_t x = xDimension.GetValue();
    const int64_t z = zDimension.GetValue();
    if (x <= 0 || z <= 0) {
        m_triangleCount = 0;
        return std::nullopt;
    }
    // 4 by 3 points make 12 vertices, 6 cells and 12 triangles.
    const auto vertices = static_cast<uint64_t>(x * z);
    const auto cells = static_cast<uint64_t>((x - 1) * (z - 1));
    // Capped before narrowing: 40000 by 40000 points would give about 3.2 billion triangles, more
    // than int32_t holds.
    m_triangleCount = static_cast<int32_t>(std::min<uint64_t>(2 * cells, INT32_MAX));
    // One row or column has no cells to draw, so its heights and properties are not checked.
    if (cells == 0)
        return std::nullopt;
    // Surplus heights are accepted; only a short list is reported.
    if (height.GetValue().size() < vertices)
        return "Not enough height values";
    // Reached only with at least one cell and enough heights, so the property checks never see a
    // zero cell count.
    PropertyCounts::Holders holders;
    holders.color = &color;
    holders.normal = &normal;
    holders.texCoord = &texCoord;
    const PropertyCounts counts = PropertyCounts::Of(holders);
    return ElevationGridChecks::CheckProperties(counts, vertices, cells, colorPerVertex.GetValue(),
                                                normalPerVertex.GetValue());
}

} // namespace core
