/*
 * Turns a pointer drag into a clamped 2D translation. Press records the starting point, each
 * Drag2D measures from it and adds the offset, and ReleasePointer ends the drag and may keep the
 * result as the next offset. The three share the press point and do nothing while the sensor is
 * disabled.
 */
#include "nodes/structure/PlaneSensor2D.h"

#include "core/fields/FieldCodes.h"
#include "core/nodetable/NodeTypeNumbers.h"

#include <utility>

namespace core {

PlaneSensor2D::PlaneSensor2D(RootContext* rootContext) : StructureNode(rootContext) {
    SetNodeType(NodeTypePlaneSensor2D);
}

PlaneSensor2D::~PlaneSensor2D() {
    DeleteOutputRoutes();
}

void PlaneSensor2D::BuildFieldTable(FieldTable<PlaneSensor2D>& table) {
    using T = PlaneSensor2D;
    table.SetName("PlaneSensor2D");
    AddStoredEntry(table, FieldCode::SFBool, "autoOffset", AccessCode::InputOutput,
                   &DragSensor2DBase::GetAutoOffsetField);
    table.AddEntry(
        FieldCode::SFBool, "enabled", AccessCode::InputOutput,
        [](T& node) -> NodeField* { return node.GetEnabled(); },
        [](T& node, NodeField* value) { node.SetEnabled(value); });
    const std::pair<const char*, SF<Vec2<float>> T::*> positions[] = {
        {"maxPosition", &T::maxPosition}, {"minPosition", &T::minPosition}, {"offset", &T::offset}};
    // The copy in the capture list is needed because C++17 does not let a lambda capture a
    // structured binding by its plain name.
    for (const auto& [name, field] : positions)
        table.AddEntry(FieldCode::SFVec2f, name, AccessCode::InputOutput, field,
                       [field = field](T& node, NodeField* value) { StoreDelivered(node.*field, value); });
    AddOutputEntry(table, FieldCode::SFBool, "isActive", &SensorBase::GetIsActiveField);
    AddOutputEntry(table, FieldCode::SFVec2f, "trackPoint_changed",
                   &DragSensor2DBase::GetTrackPointChangedField);
    table.AddEntry(FieldCode::SFVec2f, "translation_changed", AccessCode::OutputOnly,
                   &T::translation_changed);
    table.AddMetadataEntry();
}

NodeBase* PlaneSensor2D::Clone(NodeField* parentField, Namespace* target) {
    auto* copy = static_cast<PlaneSensor2D*>(StructureNode::Clone(parentField, target));
    ResetClonedDragState(*copy);
    return copy;
}

void PlaneSensor2D::_Start(const Vec3<float>& point) {
    if (!m_enabled.GetValue())
        return;
    // Activation is sent before the first track point, so receivers see the drag begin before its
    // data. The track point drops the z of the hit.
    m_isActive.SetValueAndNotify(true);
    m_press = point;
    m_trackPoint.SetValueAndNotify(Vec2<float>(point.x, point.y));
}

void PlaneSensor2D::Press(const Vec3<float>& hitPoint) {
    _Start(hitPoint);
}

void PlaneSensor2D::Drag2D(const Vec2<float>& point) {
    if (!m_enabled.GetValue())
        return;
    // The track point is sent as it comes; only the translation below is limited.
    m_trackPoint.SetValueAndNotify(point);
    const Vec2<float>& shift = offset.GetValue();
    const Vec2<float>& low = minPosition.GetValue();
    const Vec2<float>& high = maxPosition.GetValue();
    // Pressed at (1, 1) with offset (0.5, 0), a drag to (3, 2) gives (2.5, 1) before the limits
    // are applied to each axis separately.
    const Vec2<float> translation(ClampToDragLimits(point.x - m_press.x + shift.x, low.x, high.x),
                                  ClampToDragLimits(point.y - m_press.y + shift.y, low.y, high.y));
    translation_changed.SetValueAndNotify(translation);
}

void PlaneSensor2D::ReleasePointer() {
    if (!m_enabled.GetValue())
        return;
    m_isActive.SetValueAndNotify(false);
    // Keeping the last translation as offset lets the next drag continue from there: after ending
    // at (2.5, 1), a new press followed by no movement again yields (2.5, 1). With autoOffset off,
    // each drag starts from the unchanged offset.
    if (m_autoOffset.GetValue())
        offset.SetValueAndNotify(translation_changed.GetValue());
}

} // namespace core
