#include "nodes/geo/GeoMetadata.h"

#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/geometry/DeliveredNodes.h"
#include "nodes/geometry/NodeFieldStore.h"

namespace core {

GeoMetadata::GeoMetadata(RootContext* rootContext) : StructureNode(rootContext), url(rootContext) {
    SetNodeType(NodeTypeGeoMetadata);
}

GeoMetadata::~GeoMetadata() {
    DeleteOutputRoutes();
}

void GeoMetadata::BuildFieldTable(FieldTable<GeoMetadata>& table) {
    constexpr int kInOut = AccessCode::InputOutput;
    table.SetName("GeoMetadata");
    table.AddMetadataEntry();
    table.AddEntry(FieldCode::SFNode, "data", kInOut, &GeoMetadata::data,
                   [](GeoMetadata& node, NodeField* value) { StoreDeliveredNode(node.data, value); });
    table.AddEntry(FieldCode::MFString, "summary", kInOut, &GeoMetadata::summary,
                   &StoreAndSend<&GeoMetadata::summary, GeoMetadata>);
    table.AddEntry(FieldCode::MFURL, "url", kInOut, &GeoMetadata::url, &StoreAndSend<&GeoMetadata::url, GeoMetadata>);
}

} // namespace core
