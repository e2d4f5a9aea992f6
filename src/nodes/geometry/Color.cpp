#include "nodes/geometry/Color.h"

#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/geometry/PropertyData.h"

namespace core {

Color::Color(RootContext* rootContext) : GeometryNode(rootContext) {
    SetNodeType(NodeTypeColor);
}

Color::~Color() {
    DeleteOutputRoutes();
}

void Color::BuildFieldTable(FieldTable<Color>& table) {
    table.SetName("Color");
    table.AddEntry(FieldCode::MFColor, "color", AccessCode::InputOutput, &Color::color,
                   &Color::SetColorValue);
    table.AddMetadataEntry();
}

// Both colour kinds report as colours, so holders need not know which one they hold.
void Color::SetColorValue(NodeField* value) {
    SetPropertyData(*this, color, value, NodeTypeColor);
}

} // namespace core
