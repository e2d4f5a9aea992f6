/*
 * Turns point lists with their optional colours, fog and attributes into GeometryArrays of line
 * strips, points or flat triangles. The builders that keep the points in order share
 * LinePointStreams, which brings the streams to the point count, while IndexedLines may repeat
 * points per corner and then fills the streams itself. Positions must be in place before
 * LineStripRanges runs, because it cuts the strips against their count. No state is kept between
 * calls.
 */
#include "render/caches/LineGeometry.h"

#include <algorithm>
#include <vector>

#include "render/caches/GeometryHelpers.h"

namespace core::linegeometry {

namespace {

// Per-vertex streams of the points in order (colour, fog and attributes), padded to the point count.
void LinePointStreams(GeometryArrays& a, const LineAttributes& p, size_t n, bool withColors = true) {
    if (withColors) {
        const VertexStream colors = geometry::ColorsWithAlpha(p.colors, p.transparency);
        if (!colors.Empty())
            a.colors = geometry::PaddedStream({colors.values, colors.components}, n);
    }
    if (!p.fogCoords.empty()) {
        // Fog must match the points one to one: a longer list is cut and a shorter one filled with
        // 0, so 3 points with the single value 0.5 get 0.5, 0, 0.
        a.fogCoords.assign(p.fogCoords.begin(), p.fogCoords.begin() + std::min(n, p.fogCoords.size()));
        a.fogCoords.resize(n, 0.0f);
    }
    // An empty attribute takes no slot, so the ones after it move up and an output index may
    // differ from the input index.
    for (const FloatListView& attrib : p.attribs)
        if (!attrib.Empty())
            a.attribs.push_back(geometry::PaddedStream(attrib, n));
}

std::vector<Vec3<float>> LineFlatPoints(std::span<const Vec2<float>> points) {
    std::vector<Vec3<float>> out;
    out.reserve(points.size());
    for (const Vec2<float>& p : points)
        out.emplace_back(p.x, p.y, 0.0f);
    return out;
}

// Lays strips end to end over the positions. With 5 points and counts 3 and 4 the ranges are (0,
// 3) and (3, 2), the second cut to the points left.
void LineStripRanges(GeometryArrays& a, std::span<const int32_t> counts, MeshPrimitive primitive) {
    uint32_t first = 0;
    const uint32_t total = static_cast<uint32_t>(a.positions.size());
    for (int32_t count : counts) {
        // A negative count ends the whole list, not just its own strip. Stopping at the total also
        // keeps the unsigned subtraction below from wrapping.
        if (count < 0 || first >= total)
            break;
        const uint32_t n = std::min(static_cast<uint32_t>(count), total - first);
        a.AddRange(primitive, first, n);
        first += n;
    }
}

} // namespace

GeometryArrays IndexedLines(std::span<const Vec3<float>> points, std::span<const int32_t> coordIndex,
                            const LineAttributes& p, bool adjacency) {
    GeometryArrays a;
    if (points.empty() || coordIndex.empty())
        return a;
    const MeshPrimitive primitive = adjacency ? MeshPrimitive::LineStripAdjacency : MeshPrimitive::LineStrip;
    const VertexStream colors = geometry::ColorsWithAlpha(p.colors, p.transparency);
    // One index list drives all streams of a mesh, so a colour that depends on the polyline or on
    // colorIndex cannot sit on a shared point. A colorIndex without colours changes nothing and
    // leaves the points shared.
    const bool expanded = !p.colorPerVertex || (!p.colorIndex.empty() && !colors.Empty());
    // Polylines as runs of kept coordIndex positions.
    std::vector<std::vector<int32_t>> lines(1);
    bool open = false;
    // Runs hold positions in coordIndex, not point numbers, because colorIndex is read at the same
    // position. For 0 1 -1 2 3 the runs are {0, 1} and {3, 4}, and the corner at point 2 looks up
    // colorIndex[3].
    for (size_t i = 0; i < coordIndex.size(); ++i) {
        const int32_t v = coordIndex[i];
        if (v == -1) {
            lines.emplace_back();
            open = false;
            continue;
        }
        // Set even for an entry that is then dropped, so a last polyline made only of bad indices
        // still counts as one.
        open = true;
        if (v >= 0 && static_cast<size_t>(v) < points.size())
            lines.back().push_back(static_cast<int32_t>(i));
    }
    // After a closing -1, or with no entries since, the last run is only the empty start of a next
    // polyline. Empty runs in the middle stay, which keeps polyline numbers in step with
    // per-polyline colours.
    if (!open)
        lines.pop_back();
    if (!expanded) {
        a.positions.assign(points.begin(), points.end());
        LinePointStreams(a, p, points.size());
        for (const std::vector<int32_t>& line : lines) {
            const uint32_t first = static_cast<uint32_t>(a.indices.size());
            for (int32_t position : line)
                a.indices.push_back(static_cast<uint32_t>(coordIndex[position]));
            a.AddRange(primitive, first, static_cast<uint32_t>(line.size()));
        }
        return a;
    }
    const FloatListView colorView{colors.values, colors.components};
    a.colors.components = colors.components;
    std::vector<FloatListView> attribs;
    // Input views and output streams are added in pairs, so index k names the same attribute in
    // both lists below.
    for (const FloatListView& attrib : p.attribs)
        if (!attrib.Empty()) {
            attribs.push_back(attrib);
            a.attribs.push_back({{}, static_cast<uint8_t>(attrib.components)});
        }
    for (size_t l = 0; l < lines.size(); ++l) {
        const uint32_t first = static_cast<uint32_t>(a.positions.size());
        for (int32_t position : lines[l]) {
            // Entries outside the points were dropped while the runs were built, so v can index
            // the points directly.
            const int32_t v = coordIndex[position];
            a.positions.push_back(points[v]);
            long long c;
            // Per vertex, the colour number is the point's own or the colorIndex entry at this
            // position. Per polyline, it is the run number l or colorIndex[l]. A colorIndex that
            // is too short gives -1.
            if (p.colorPerVertex)
                c = p.colorIndex.empty()
                        ? v
                        : (static_cast<size_t>(position) < p.colorIndex.size() ? p.colorIndex[position] : -1);
            else
                c = p.colorIndex.empty() ? static_cast<long long>(l)
                                         : (l < p.colorIndex.size() ? p.colorIndex[l] : -1);
            if (!colors.Empty())
                geometry::AppendEntry(colorView, c, a.colors);
            if (!p.fogCoords.empty())
                a.fogCoords.push_back(static_cast<size_t>(v) < p.fogCoords.size() ? p.fogCoords[v] : 0.0f);
            for (size_t k = 0; k < attribs.size(); ++k)
                geometry::AppendEntry(attribs[k], v, a.attribs[k]);
        }
        // Expanded corners are stored in drawing order, so the range counts positions here,
        // whereas the shared form above counts indices.
        a.AddRange(primitive, first, static_cast<uint32_t>(a.positions.size()) - first);
    }
    return a;
}

GeometryArrays Lines(std::span<const Vec3<float>> points, std::span<const int32_t> vertexCount,
                     const LineAttributes& p) {
    GeometryArrays a;
    a.positions.assign(points.begin(), points.end());
    LinePointStreams(a, p, points.size());
    // Empty counts add no strip here, unlike in Polyline2D.
    LineStripRanges(a, vertexCount, MeshPrimitive::LineStrip);
    return a;
}

GeometryArrays Points(std::span<const Vec3<float>> points, const LineAttributes& p) {
    GeometryArrays a;
    a.positions.assign(points.begin(), points.end());
    LinePointStreams(a, p, points.size());
    a.AddRange(MeshPrimitive::Points, 0, static_cast<uint32_t>(points.size()));
    return a;
}

GeometryArrays Polyline2D(std::span<const Vec2<float>> points, std::span<const int32_t> vertexCount,
                          const LineAttributes& p) {
    GeometryArrays a;
    a.positions = LineFlatPoints(points);
    LinePointStreams(a, p, points.size());
    if (vertexCount.empty())
        a.AddRange(MeshPrimitive::LineStrip, 0, static_cast<uint32_t>(points.size()));
    else
        LineStripRanges(a, vertexCount, MeshPrimitive::LineStrip);
    return a;
}

GeometryArrays Polypoint2D(std::span<const Vec2<float>> points, const LineAttributes& p) {
    GeometryArrays a;
    a.positions = LineFlatPoints(points);
    LinePointStreams(a, p, points.size());
    a.AddRange(MeshPrimitive::Points, 0, static_cast<uint32_t>(points.size()));
    return a;
}

GeometryArrays TriangleSet2D(std::span<const Vec2<float>> vertices, const LineAttributes& p,
                             std::span<const FloatListView> texCoordSets, bool texturing,
                             bool strictConformance) {
    GeometryArrays a;
    a.positions = LineFlatPoints(vertices);
    const size_t n = vertices.size();
    LinePointStreams(a, p, n);
    // The shape lies in the plane z = 0, so one normal along +z fits every vertex.
    a.normals.assign(n, Vec3<float>(0, 0, 1));
    for (const FloatListView& set : texCoordSets)
        if (!set.Empty())
            a.texCoordSets.push_back(geometry::PaddedStream(set, n));
    if (a.texCoordSets.empty() && texturing) {
        // The plane's own axes: s along x and t along y, swapped only when y is strictly longer.
        geometry::Box box = geometry::BoxOf(a.positions);
        box.size.z = 0;
        const std::vector<Vec2<float>> defaults =
            geometry::DefaultComposedTexCoords(a.positions, box, strictConformance);
        a.texCoordSets.push_back(geometry::PaddedStream(geometry::ViewOf(defaults), n));
    }
    // Rounds down to whole triples: 7 vertices draw 6 of them as 2 triangles. The leftover vertex
    // stays in the arrays, so the streams still match the positions.
    const uint32_t drawn = static_cast<uint32_t>(n / 3 * 3);
    a.AddRange(MeshPrimitive::Triangles, 0, drawn);
    a.triangleCount = drawn / 3;
    return a;
}

} // namespace core::linegeometry
