/*
 * Keeps an ordered list of texture coordinate nodes and gathers their point counts into one
 * vector. The count request passes down the list, and a nested node of the same kind answers by
 * walking its own list in turn.
 */
#include "nodes/appearance/MultiTextureCoordinate.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

MultiTextureCoordinate::MultiTextureCoordinate(RootContext* rootContext) : AppearanceNode(rootContext) {
    SetNodeType(NodeTypeMultiTextureCoordinate);
}

MultiTextureCoordinate::~MultiTextureCoordinate() {
    DeleteOutputRoutes();
}

void MultiTextureCoordinate::BuildFieldTable(FieldTable<MultiTextureCoordinate>& table) {
    table.SetName("MultiTextureCoordinate");
    table.AddEntry(FieldCode::MFNode, "texCoord", AccessCode::InputOutput, &MultiTextureCoordinate::texCoord,
                   [](MultiTextureCoordinate& node, NodeField* value) { StoreNodes(node.texCoord, value); });
    table.AddMetadataEntry();
}

void MultiTextureCoordinate::AppendPointCounts(std::vector<int64_t>& counts) const {
    // The cast comes after the prototype instance is resolved, so the node behind it is what gets
    // tested. A null result is skipped without a placeholder, so positions in counts can differ
    // from positions in texCoord.
    for (const auto& entry : texCoord.GetNodes())
        if (auto* node = dynamic_cast<TextureCoordinateBase*>(ResolveProtoInstance(entry.Get())))
            node->AppendPointCounts(counts);
}

} // namespace core
