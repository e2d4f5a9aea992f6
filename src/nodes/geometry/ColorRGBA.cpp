#include "nodes/geometry/ColorRGBA.h"

#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/geometry/PropertyData.h"

namespace core {

ColorRGBA::ColorRGBA(RootContext* rootContext) : GeometryNode(rootContext) {
    SetNodeType(NodeTypeColorRGBA);
}

ColorRGBA::~ColorRGBA() {
    DeleteOutputRoutes();
}

void ColorRGBA::BuildFieldTable(FieldTable<ColorRGBA>& table) {
    table.SetName("ColorRGBA");
    table.AddEntry(FieldCode::MFColorRGBA, "color", AccessCode::InputOutput, &ColorRGBA::color,
                   &ColorRGBA::SetColorValue);
    table.AddMetadataEntry();
}

// Both colour kinds report as colours, so holders need not know which one they hold.
void ColorRGBA::SetColorValue(NodeField* value) {
    SetPropertyData(*this, color, value, NodeTypeColor);
}

} // namespace core
