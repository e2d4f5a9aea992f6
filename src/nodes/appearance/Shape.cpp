#include "nodes/appearance/Shape.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

namespace {
constexpr uint8_t kSubtreeMarks = NodeBase::FlagPreprocess | NodeBase::FlagEnvSensor;
constexpr uint8_t kChangeMarks = NodeBase::FlagChanged | NodeBase::FlagChildChanged;
} // namespace

Shape::Shape(RootContext* rootContext) : AppearanceNode(rootContext) {
    SetNodeType(NodeTypeShape);
}

Shape::~Shape() {
    DeleteOutputRoutes();
}

void Shape::BuildFieldTable(FieldTable<Shape>& table) {
    table.SetName("Shape");
    table.AddEntry(
        FieldCode::SFNode, "appearance", AccessCode::InputOutput,
        [](Shape& node) -> NodeField* { return &node.m_appearance; }, &Shape::SetAppearance);
    table.AddEntry(
        FieldCode::SFNode, "geometry", AccessCode::InputOutput,
        [](Shape& node) -> NodeField* { return &node.m_geometry; }, &Shape::SetGeometry);
    table.AddMetadataEntry();
    table.AddEntry(
        FieldCode::SFVec3f, "bboxCenter", AccessCode::InitializeOnly,
        [](Shape& node) -> NodeField* { return &node.m_bboxCenter; }, &Shape::SetBBoxCenter);
    table.AddEntry(
        FieldCode::SFVec3f, "bboxSize", AccessCode::InitializeOnly,
        [](Shape& node) -> NodeField* { return &node.m_bboxSize; }, &Shape::SetBBoxSize);
}

void Shape::GetTypes(std::vector<int>& types) const {
    ShapeBase::GetTypes(types);
    BoundedInterface::GetTypes(types);
}

bool Shape::IsOfType(int code) const {
    return ShapeBase::IsOfType(code) || BoundedInterface::IsOfType(code);
}

bool Shape::HasDeclaredBox() const {
    const Vec3<float>& size = m_bboxSize.GetValue();
    return !(size.x == -1.0f && size.y == -1.0f && size.z == -1.0f);
}

void Shape::GetBBoxSize(Vec3<float>& size) const {
    if (HasDeclaredBox()) {
        size = m_bboxSize.GetValue();
        return;
    }
    size = Vec3<float>(0, 0, 0);
    if (NodeBase* geometry = ResolveProtoInstance(m_geometry.GetNode()))
        geometry->GetBBoxSize(size);
}

void Shape::GetBBoxCenter(Vec3<float>& center) const {
    if (HasDeclaredBox()) {
        center = m_bboxCenter.GetValue();
        return;
    }
    center = Vec3<float>(0, 0, 0);
    if (NodeBase* geometry = m_geometry.GetNode())
        geometry->GetBBoxCenter(center);
}

// A declared box stands for the geometry, which is then left to its own updates.
bool Shape::UpdateBounds(bool) {
    if (!HasFlag(kChangeMarks))
        return false;
    const bool wasChanged = HasFlag(FlagChanged);
    ClearFlags(kChangeMarks | kSubtreeMarks);
    NodeBase* geometry = m_geometry.GetNode();
    if (!geometry)
        return true;
    if (HasDeclaredBox()) {
        SetFlags(geometry->GetFlags() & kSubtreeMarks);
        return wasChanged;
    }
    const bool updated = geometry->UpdateBounds();
    SetFlags(geometry->GetFlags() & kSubtreeMarks);
    return updated;
}

void Shape::SetAppearance(NodeField* value) {
    StoreNode(m_appearance, value);
}

void Shape::SetGeometry(NodeField* value) {
    if (StoreNode(m_geometry, value))
        MarkChildChanged();
}

void Shape::SetBBoxCenter(NodeField* value) {
    if (StoreDelivered(m_bboxCenter, value))
        MarkChanged();
}

void Shape::SetBBoxSize(NodeField* value) {
    if (StoreDelivered(m_bboxSize, value))
        MarkChanged();
}

} // namespace core
