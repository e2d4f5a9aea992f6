#include "nodes/appearance/FloatVertexAttribute.h"

#include "core/module/BrowserContext.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/appearance/VertexAttributeFields.h"

#include <string>

namespace core {

FloatVertexAttribute::FloatVertexAttribute(RootContext* rootContext) : AppearanceNode(rootContext) {
    SetNodeType(NodeTypeFloatVertexAttribute);
}

FloatVertexAttribute::~FloatVertexAttribute() {
    DeleteOutputRoutes();
}

void FloatVertexAttribute::BuildFieldTable(FieldTable<FloatVertexAttribute>& table) {
    table.SetName("FloatVertexAttribute");
    table.AddMetadataEntry();
    AddVertexAttributeNameEntry(table);
    table.AddEntry(FieldCode::SFInt32, "numComponents", AccessCode::InputOutput,
                   &FloatVertexAttribute::numComponents, &FloatVertexAttribute::SetNumComponents);
    table.AddEntry(FieldCode::MFFloat, "value", AccessCode::InputOutput, &FloatVertexAttribute::value,
                   &FloatVertexAttribute::SetValue);
}

uint64_t FloatVertexAttribute::GetValueCount() const {
    const int components = numComponents.GetValue();
    if (components < 1 || components > kMaxComponents)
        return 0;
    return value.GetValue().size() / static_cast<uint64_t>(components);
}

// A count the renderer cannot bind as one attribute is refused, so the stored count stays usable.
void FloatVertexAttribute::SetNumComponents(NodeField* value) {
    const auto* delivered = DeliveredAs<SF<int>>(value);
    if (!delivered)
        return;
    const int components = delivered->GetValue();
    if (components < 1 || components > kMaxComponents) {
        if (BrowserContext* browser = GetBrowserContext())
            browser->LogContent("FloatVertexAttribute: numComponents " + std::to_string(components) +
                                " is outside 1 to 4 and was not stored");
        return;
    }
    numComponents.SetValueAndNotify(components);
    ReportVertexAttributeChange(*this);
}

void FloatVertexAttribute::SetValue(NodeField* incoming) {
    if (StoreDelivered(value, incoming))
        ReportVertexAttributeChange(*this);
}

} // namespace core
