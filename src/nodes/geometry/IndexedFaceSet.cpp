/*
 * Holds the index lists and settings of a polygon mesh, marks the render cache when they change,
 * computes the bounding box and checks the lists against the values they point to. Values come in
 * through the setters, directly or by the set_ events, which store the event and call the matching
 * setter. Each index setter marks the part of the cache its list feeds, and UpdateBounds works
 * only while a change flag stands. Validate measures coordIndex once and passes the results to the
 * colour, normal and texture checks, which rely on its early exits.
 */
#include "nodes/geometry/IndexedFaceSet.h"

#include "core/abstract/ColorBase.h"
#include "core/abstract/NormalBase.h"
#include "core/abstract/TextureCoordinateBase.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/geometry/CoordinateBase.h"
#include "nodes/geometry/IndexLists.h"
#include "nodes/geometry/PointBounds.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace core {

namespace {

using Face = IndexedFaceSet;

constexpr const char* kCoordTooLarge =
    "The coordIndex field includes indexes larger than the size of the available Cooordinate values";
constexpr const char* kCoordBelowTerminator = "The coordIndex field includes negative indexes other than -1";
constexpr const char* kColorMismatch =
    "The colorIndex does not match coordIndex (should have same size and have "
    "polygon terminators (-1) should be in same positions)";
constexpr const char* kColorTooLarge =
    "The colorIndex field includes indexes larger than the size of the available Color values";
constexpr const char* kNormalMismatch =
    "The normalIndex does not match coordIndex (should have same size and have "
    "polygon terminators (-1) should be in same positions)";
constexpr const char* kNormalTooLarge =
    "The normalIndex field includes indexes larger than the size of the available Normal values";
constexpr const char* kTexCoordMismatch =
    "The texCoordIndex does not match coordIndex (should have same size and "
    "have polygon terminators (-1) should be in same positions)";

// A node that is not a T gives null, so the callers treat a wrong child like a missing one.
template <class T> T* Resolved(const SFGenericNode& field) {
    return dynamic_cast<T*>(ResolveProtoInstance(field.GetNode()));
}

} // namespace

IndexedFaceSet::IndexedFaceSet(RootContext* rootContext) : ComposedGeometryNode(rootContext) {
    SetNodeType(NodeTypeIndexedFaceSet);
}

IndexedFaceSet::~IndexedFaceSet() {
    // Both calls run in the destructor body, while the index fields and the other members are
    // still alive.
    SetRenderCache(nullptr);
    DeleteOutputRoutes();
}

void IndexedFaceSet::BuildFieldTable(FieldTable<IndexedFaceSet>& table) {
    using C = ComposedGeometryBase;
    table.SetName("IndexedFaceSet");
    table.AddEntry(FieldCode::MFInt32, "set_colorIndex", AccessCode::InputOnly, &Face::set_colorIndex,
                   &Face::SetSetColorIndex);
    table.AddEntry(FieldCode::MFInt32, "set_coordIndex", AccessCode::InputOnly, &Face::set_coordIndex,
                   &Face::SetSetCoordIndex);
    table.AddEntry(FieldCode::MFInt32, "set_normalIndex", AccessCode::InputOnly, &Face::set_normalIndex,
                   &Face::SetSetNormalIndex);
    table.AddEntry(FieldCode::MFInt32, "set_texCoordIndex", AccessCode::InputOnly, &Face::set_texCoordIndex,
                   &Face::SetSetTexCoordIndex);
    AddPropertyNodeEntries(table);
    table.AddEntry(FieldCode::SFBool, "ccw", AccessCode::InitializeOnly, &C::GetCcw, &C::SetCcw);
    table.AddEntry(FieldCode::MFInt32, "colorIndex", AccessCode::InitializeOnly, &Face::colorIndex,
                   &Face::SetColorIndex);
    table.AddEntry(FieldCode::SFBool, "colorPerVertex", AccessCode::InitializeOnly, &C::GetColorPerVertex,
                   &C::SetColorPerVertex);
    table.AddEntry(FieldCode::SFBool, "convex", AccessCode::InitializeOnly, &Face::convex, &Face::SetConvex);
    table.AddEntry(FieldCode::MFInt32, "coordIndex", AccessCode::InitializeOnly, &Face::coordIndex,
                   &Face::SetCoordIndex);
    table.AddEntry(FieldCode::SFFloat, "creaseAngle", AccessCode::InitializeOnly, &Face::creaseAngle,
                   &Face::SetCreaseAngle);
    table.AddEntry(FieldCode::MFInt32, "normalIndex", AccessCode::InitializeOnly, &Face::normalIndex,
                   &Face::SetNormalIndex);
    table.AddEntry(FieldCode::SFBool, "normalPerVertex", AccessCode::InitializeOnly, &C::GetNormalPerVertex,
                   &C::SetNormalPerVertex);
    table.AddEntry(FieldCode::SFBool, "solid", AccessCode::InitializeOnly, &C::GetSolid, &C::SetSolid);
    table.AddEntry(FieldCode::MFInt32, "texCoordIndex", AccessCode::InitializeOnly, &Face::texCoordIndex,
                   &Face::SetTexCoordIndex);
    AddTrailingEntries(table);
}

void IndexedFaceSet::SetColorIndex(NodeField* value) {
    if (StoreDelivered(colorIndex, value))
        MarkCache(&GeometryRenderFlags::colorChanged);
}

void IndexedFaceSet::SetCoordIndex(NodeField* value) {
    // A mistyped value leaves the list and the cache marks as they were. The list also goes into
    // PointBounds, hence MarkChanged here and not in the colour, normal and texture index setters.
    if (!StoreDelivered(coordIndex, value))
        return;
    MarkChanged();
    MarkCache(&GeometryRenderFlags::coordChanged);
}

void IndexedFaceSet::SetNormalIndex(NodeField* value) {
    if (StoreDelivered(normalIndex, value))
        MarkCache(&GeometryRenderFlags::normalChanged);
}

void IndexedFaceSet::SetTexCoordIndex(NodeField* value) {
    if (StoreDelivered(texCoordIndex, value))
        MarkCache(&GeometryRenderFlags::texCoordChanged);
}

// Switches the cache between its convex path and the polygon tessellator.
void IndexedFaceSet::SetConvex(NodeField* value) {
    if (!StoreDelivered(convex, value))
        return;
    MarkChanged();
    // convex raises the coordinate flag, the same one a new coordIndex raises.
    MarkCache(&GeometryRenderFlags::coordChanged);
}

// The crease angle decides where generated normals are smoothed across an edge, so only the normal
// part of the cache is marked.
void IndexedFaceSet::SetCreaseAngle(NodeField* value) {
    if (StoreDelivered(creaseAngle, value))
        MarkCache(&GeometryRenderFlags::normalChanged);
}

// Each event keeps its own value and is passed on to the index field it names.
void IndexedFaceSet::SetSetColorIndex(NodeField* value) {
    // The setter is given the stored event field, so an event marks the cache just as a direct set
    // does.
    if (StoreDelivered(set_colorIndex, value))
        SetColorIndex(&set_colorIndex);
}

void IndexedFaceSet::SetSetCoordIndex(NodeField* value) {
    if (StoreDelivered(set_coordIndex, value))
        SetCoordIndex(&set_coordIndex);
}

void IndexedFaceSet::SetSetNormalIndex(NodeField* value) {
    if (StoreDelivered(set_normalIndex, value))
        SetNormalIndex(&set_normalIndex);
}

void IndexedFaceSet::SetSetTexCoordIndex(NodeField* value) {
    if (StoreDelivered(set_texCoordIndex, value))
        SetTexCoordIndex(&set_texCoordIndex);
}

// Returns whether the box was worked out anew. The argument is ignored: the node's own flags
// decide, and they are cleared so that the next call without a change returns false.
bool IndexedFaceSet::UpdateBounds(bool) {
    if (!HasFlag(FlagChanged | FlagChildChanged))
        return false;
    ClearFlags(FlagChanged | FlagChildChanged);
    // Reset first, so that without a coordinate node the box of earlier points does not linger;
    // that case still returns true.
    m_bboxSize = m_bboxCenter = Vec3<float>();
    auto* coordinate = Resolved<CoordinateBase>(coord);
    if (!coordinate)
        return true;
    coordinate->UpdateBounds();
    PointBounds(coordinate->point.GetValue(), &coordIndex.GetValue(), m_bboxSize, m_bboxCenter);
    return true;
}

std::optional<std::string> IndexedFaceSet::Validate() {
    const std::vector<int>& coords = coordIndex.GetValue();
    const uint64_t polygons = IndexLists::CountPolygons(coords);
    // polygons counts each -1 plus an open last run, so the whole list is measured: {0, 1, 2, -1,
    // 3, 4} gives 2 polygons and a largest index of 4, which needs at least 5 points.
    const int largest = IndexLists::LargestUpToPolygon(coords, polygons);
    const auto* coordinate = Resolved<CoordinateBase>(coord);
    // Without points or indices there is nothing to check. Past this line coordIndex is not empty,
    // which _ValidateTexCoords needs because it divides by its length.
    if (!coordinate || coordinate->point.GetValue().empty() || coords.empty())
        return std::nullopt;
    // Neither an index nor a terminator: the cache would read before the list.
    if (IndexLists::HasBelowTerminator(coords))
        return kCoordBelowTerminator;
    if (IndexLists::Exceeds(largest, coordinate->point.GetValue().size()))
        return kCoordTooLarge;
    if (auto message = _ValidateColors(polygons, largest))
        return message;
    if (auto message = _ValidateNormals(polygons, largest))
        return message;
    return _ValidateTexCoords(largest);
}

std::optional<std::string> IndexedFaceSet::_ValidateColors(uint64_t polygons, int largestCoordIndex) const {
    const auto* node = Resolved<ColorBase>(color);
    const uint64_t count = node ? node->GetColorCount() : 0;
    // No node, or a node without colours, makes colorIndex irrelevant. Below this line count is at
    // least 1, so a largest index of 0 fits.
    if (count == 0)
        return std::nullopt;
    const std::vector<int>& indices = colorIndex.GetValue();
    if (IndexLists::HasBelowTerminator(indices))
        return "The colorIndex field includes negative indexes other than -1";
    if (colorPerVertex.GetValue()) {
        // Without colorIndex the entries of coordIndex pick the colours too: a largest index of 7
        // needs 8 colours.
        if (indices.empty())
            return IndexLists::Exceeds(largestCoordIndex, count)
                       ? std::optional<std::string>("The coordIndex field includes indexes larger than the "
                                                    "size of the available Color "
                                                    "values")
                       : std::nullopt;
        if (!IndexLists::MatchesCoordIndex(indices, coordIndex.GetValue()))
            return kColorMismatch;
        // Entries of colorIndex after the polygons-th -1 are left out of the measure.
        if (IndexLists::Exceeds(IndexLists::LargestUpToPolygon(indices, polygons), count))
            return kColorTooLarge;
        return std::nullopt;
    }
    // One colour per polygon, taken in order: 3 polygons need at least 3 colours.
    if (indices.empty())
        return count < polygons ? std::optional<std::string>(
                                      "There is less Color values available than the number of polygons")
                                : std::nullopt;
    // Here colorIndex holds one entry per polygon and no terminators; entries beyond the polygon
    // count are not compared with the colours.
    if (indices.size() < polygons)
        return "There is less values in the colorIndex field than the number of polygons";
    if (IndexLists::Exceeds(IndexLists::LargestOfFirst(indices, polygons), count))
        return kColorTooLarge;
    // LargestOfFirst starts at 0 and so cannot show a -1, which picks no colour here; hence the
    // separate scan.
    if (IndexLists::HasInFirst(indices, polygons, -1))
        return "The colorIndex field includes negative indexes and colorPerVertex is false";
    return std::nullopt;
}

// Takes the same steps as the colour check, on the normal vectors: normalPerVertex picks between
// one normal per corner and one per polygon, and an empty normalIndex falls back on coordIndex or
// on polygon order.
std::optional<std::string> IndexedFaceSet::_ValidateNormals(uint64_t polygons, int largestCoordIndex) const {
    const auto* node = Resolved<NormalBase>(normal);
    const uint64_t count = node ? node->GetVectorCount() : 0;
    if (count == 0)
        return std::nullopt;
    const std::vector<int>& indices = normalIndex.GetValue();
    if (IndexLists::HasBelowTerminator(indices))
        return "The normalIndex field includes negative indexes other than -1";
    if (normalPerVertex.GetValue()) {
        if (indices.empty())
            return IndexLists::Exceeds(largestCoordIndex, count)
                       ? std::optional<std::string>("The coordIndex field includes indexes larger than the "
                                                    "size of the available Normal "
                                                    "values")
                       : std::nullopt;
        if (!IndexLists::MatchesCoordIndex(indices, coordIndex.GetValue()))
            return kNormalMismatch;
        if (IndexLists::Exceeds(IndexLists::LargestUpToPolygon(indices, polygons), count))
            return kNormalTooLarge;
        return std::nullopt;
    }
    if (indices.empty())
        return count < polygons ? std::optional<std::string>(
                                      "There is less Normal values available than the number of polygons")
                                : std::nullopt;
    if (indices.size() < polygons)
        return "There is less values in the normalIndex field than the number of polygons";
    if (IndexLists::Exceeds(IndexLists::LargestOfFirst(indices, polygons), count))
        return kNormalTooLarge;
    if (IndexLists::HasInFirst(indices, polygons, -1))
        return "The normalIndex field includes negative indexes and normalPerVertex is false";
    return std::nullopt;
}

// texCoordIndex is read as one or more runs, each as long as coordIndex and in step with it; the
// counts the node reports are then matched with the runs in order.
std::optional<std::string> IndexedFaceSet::_ValidateTexCoords(int largestCoordIndex) const {
    const auto* node = Resolved<TextureCoordinateBase>(texCoord);
    std::vector<int64_t> counts;
    if (node)
        node->AppendPointCounts(counts);
    if (counts.empty())
        return std::nullopt;
    const std::vector<int>& coords = coordIndex.GetValue();
    const std::vector<int>& indices = texCoordIndex.GetValue();
    // As with colours, coordIndex stands in for an empty list, and then each count that is not
    // negative has to exceed its largest entry.
    if (indices.empty()) {
        for (int64_t count : counts)
            if (count >= 0 && static_cast<int64_t>(largestCoordIndex) >= count)
                return "The coordIndex field includes indexes larger than the size of the available "
                       "TextureCoordinate values";
        return std::nullopt;
    }
    if (IndexLists::HasBelowTerminator(indices))
        return "The texCoordIndex field includes negative indexes other than -1";
    const size_t setLength = coords.size();
    // With 8 entries in coordIndex, 16 in texCoordIndex make 2 runs; fewer than 8 make none and
    // are a mismatch.
    const size_t sets = indices.size() / setLength;
    if (sets == 0)
        return kTexCoordMismatch;
    std::vector<int> largestOfSet(sets, 0);
    for (size_t s = 0; s < sets; ++s) {
        for (size_t j = 0; j < setLength; ++j) {
            const int entry = indices[s * setLength + j];
            // Only a terminator in place of a corner is refused; an index opposite a -1 of
            // coordIndex passes and still counts towards the largest.
            if (entry < 0 && coords[j] >= 0)
                return kTexCoordMismatch;
            largestOfSet[s] = std::max(largestOfSet[s], entry);
        }
    }
    size_t cursor = 0;
    for (int64_t count : counts) {
        // A negative count is skipped without using up a run.
        if (count < 0)
            continue;
        if (static_cast<int64_t>(largestOfSet[cursor]) >= count)
            return "The texCoordIndex field includes indexes larger than the size of the available "
                   "TextureCoordinate values";
        // The last run serves the remaining counts: with 2 runs and counts 4, 6 and 9, the first
        // is checked against run 0, the other two against run 1.
        if (cursor + 1 < sets)
            ++cursor;
    }
    return std::nullopt;
}

} // namespace core
