/*
 * Keeps an extrusion's fields, passes changes to its render cache and computes its bounding box.
 * The set_ events store their own value and then call the handler of the field they feed, so both
 * ways in share one path. Cross-section, orientation, scale and spine end in MarkInput, which
 * marks the box and one cache flag. UpdateBounds then builds a box from spine, cross-section and
 * scale that is large enough for whatever orientation applies.
 */
#include "nodes/geometry/Extrusion.h"

#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/geometry/NodeFieldStore.h"

#include <algorithm>
#include <cmath>

namespace core {

namespace {

using Ext = Extrusion;

} // namespace

Extrusion::Extrusion(RootContext* rootContext) : GeometryNode(rootContext) {
    SetNodeType(NodeTypeExtrusion);
    // The defaults are written straight into the lists, past the handlers, so no cache flag is
    // raised. The square repeats its first point at the end to close the outline.
    crossSection.GetValue() = {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}, {1, 1}};
    orientation.GetValue() = {Rotation4<float>(0, 0, 1, 0)};
    scale.GetValue() = {{1, 1}};
    // One unit up the Y axis: two spine points, and so one segment.
    spine.GetValue() = {{0, 0, 0}, {0, 1, 0}};
}

Extrusion::~Extrusion() {
    // Destroys the cache ahead of the routes, while the fields still exist; MarkInput then skips
    // it.
    m_renderCache.reset();
    DeleteOutputRoutes();
}

void Extrusion::BuildFieldTable(FieldTable<Extrusion>& table) {
    table.SetName("Extrusion");
    table.AddEntry(FieldCode::MFVec2f, "set_crossSection", AccessCode::InputOnly, &Ext::set_crossSection,
                   &Ext::SetSetCrossSection);
    table.AddEntry(FieldCode::MFRotation, "set_orientation", AccessCode::InputOnly, &Ext::set_orientation,
                   &Ext::SetSetOrientation);
    table.AddEntry(FieldCode::MFVec2f, "set_scale", AccessCode::InputOnly, &Ext::set_scale,
                   &Ext::SetSetScale);
    table.AddEntry(FieldCode::MFVec3f, "set_spine", AccessCode::InputOnly, &Ext::set_spine,
                   &Ext::SetSetSpine);
    table.AddEntry(FieldCode::SFBool, "beginCap", AccessCode::InitializeOnly, &Ext::beginCap,
                   &StoreAndSend<&Ext::beginCap, Ext>);
    table.AddEntry(FieldCode::SFBool, "ccw", AccessCode::InitializeOnly, &Ext::ccw,
                   &StoreAndSend<&Ext::ccw, Ext>);
    table.AddEntry(FieldCode::SFBool, "convex", AccessCode::InitializeOnly, &Ext::convex, &Ext::SetConvex);
    table.AddEntry(FieldCode::SFFloat, "creaseAngle", AccessCode::InitializeOnly, &Ext::creaseAngle,
                   &StoreAndSend<&Ext::creaseAngle, Ext>);
    table.AddEntry(FieldCode::MFVec2f, "crossSection", AccessCode::InitializeOnly, &Ext::crossSection,
                   &Ext::SetCrossSection);
    table.AddEntry(FieldCode::SFBool, "endCap", AccessCode::InitializeOnly, &Ext::endCap,
                   &StoreAndSend<&Ext::endCap, Ext>);
    table.AddEntry(FieldCode::MFRotation, "orientation", AccessCode::InitializeOnly, &Ext::orientation,
                   &Ext::SetOrientation);
    table.AddEntry(FieldCode::MFVec2f, "scale", AccessCode::InitializeOnly, &Ext::scale, &Ext::SetScale);
    table.AddEntry(FieldCode::SFBool, "solid", AccessCode::InitializeOnly, &Ext::solid,
                   &StoreAndSend<&Ext::solid, Ext>);
    table.AddEntry(FieldCode::MFVec3f, "spine", AccessCode::InitializeOnly, &Ext::spine, &Ext::SetSpine);
    table.AddMetadataEntry();
}

// Each event keeps its own value and is passed on to the field it names.
void Extrusion::SetSetCrossSection(NodeField* value) {
    // The stored copy is handed on, not `value`; if storing fails, `crossSection` stays as it was.
    if (StoreDelivered(set_crossSection, value))
        SetCrossSection(&set_crossSection);
}

void Extrusion::SetSetOrientation(NodeField* value) {
    if (StoreDelivered(set_orientation, value))
        SetOrientation(&set_orientation);
}

void Extrusion::SetSetScale(NodeField* value) {
    if (StoreDelivered(set_scale, value))
        SetScale(&set_scale);
}

void Extrusion::SetSetSpine(NodeField* value) {
    if (StoreDelivered(set_spine, value))
        SetSpine(&set_spine);
}

void Extrusion::SetCrossSection(NodeField* value) {
    if (StoreDelivered(crossSection, value))
        MarkInput(&ExtrusionRenderFlags::crossSectionChanged);
}

void Extrusion::SetOrientation(NodeField* value) {
    if (StoreDelivered(orientation, value))
        MarkInput(&ExtrusionRenderFlags::orientationChanged);
}

void Extrusion::SetScale(NodeField* value) {
    if (StoreDelivered(scale, value))
        MarkInput(&ExtrusionRenderFlags::scaleChanged);
}

void Extrusion::SetSpine(NodeField* value) {
    if (StoreDelivered(spine, value))
        MarkInput(&ExtrusionRenderFlags::spineChanged);
}

// Stored for the scene; the cache tessellates every cap the same way.
void Extrusion::SetConvex(NodeField* value) {
    if (StoreDelivered(convex, value))
        MarkChanged();
}

// The box is marked even without a render cache. The flag is a pointer to a member, so one
// function serves the four inputs.
void Extrusion::MarkInput(ExtrusionRenderFlags::Flag flag) {
    MarkChanged();
    if (m_renderCache)
        m_renderCache.get()->*flag = 1;
}

// Surrounds each spine point with a cube that the scaled cross-section cannot leave however it is
// turned, and joins the cubes. The result may be larger than the shape. With the default fields
// the size is about (2.83, 3.83, 2.83) and the centre (0, 0.5, 0).
bool Extrusion::UpdateBounds(bool) {
    if (!HasFlag(FlagChanged | FlagChildChanged))
        return false;
    // Cleared ahead of the early return, so an empty spine also counts as updated, with a zero
    // box.
    ClearFlags(FlagChanged | FlagChildChanged);
    m_bboxSize = m_bboxCenter = Vec3<float>();
    const std::vector<Vec3<float>>& points = spine.GetValue();
    if (points.empty())
        return true;
    // The farthest outline point from the section's origin, a distance that rotation does not
    // change: (1, 1) gives about 1.414. An empty cross-section leaves 0, and the box covers the
    // bare spine.
    float radius = 0.0f;
    for (const Vec2<float>& p : crossSection.GetValue())
        radius = std::max(radius, std::sqrt(p.x * p.x + p.y * p.y));
    const std::vector<Vec2<float>>& scales = scale.GetValue();
    // Starting from a spine point instead of zero keeps the origin out of the box when the shape
    // lies away from it.
    Vec3<float> low = points.front(), high = points.front();
    for (size_t i = 0; i < points.size(); ++i) {
        // Spine points beyond the scale list use its last entry: with 2 scales and 5 points,
        // points 2 to 4 take scales[1]. The empty test must come first, because size() - 1 would
        // wrap around on an empty list.
        const Vec2<float> s = scales.empty() ? Vec2<float>(1, 1) : scales[std::min(i, scales.size() - 1)];
        // A negative scale mirrors the cross-section; it reaches just as far.
        const float h = radius * std::max(std::fabs(s.x), std::fabs(s.y));
        for (int axis = 0; axis < 3; ++axis) {
            low[axis] = std::min(low[axis], points[i][axis] - h);
            high[axis] = std::max(high[axis], points[i][axis] + h);
        }
    }
    for (int axis = 0; axis < 3; ++axis) {
        m_bboxSize[axis] = high[axis] - low[axis];
        m_bboxCenter[axis] = (high[axis] + low[axis]) * 0.5f;
    }
    return true;
}

} // namespace core
