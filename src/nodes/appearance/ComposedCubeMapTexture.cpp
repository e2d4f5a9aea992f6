#include "nodes/appearance/ComposedCubeMapTexture.h"

#include "core/fields/FieldCodes.h"
#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

ComposedCubeMapTexture::ComposedCubeMapTexture(RootContext* rootContext) : CubeMapTextureNode(rootContext) {
    SetNodeType(NodeTypeComposedCubeMapTexture);
}

ComposedCubeMapTexture::~ComposedCubeMapTexture() {
    DeleteOutputRoutes();
}

void ComposedCubeMapTexture::BuildFieldTable(FieldTable<ComposedCubeMapTexture>& table) {
    using Face = SFNodeDataType<NodeCategoryTexture> ComposedCubeMapTexture::*;
    struct FaceEntry {
        const char* name;
        Face field;
    };
    static constexpr FaceEntry kFaces[] = {
        {"back", &ComposedCubeMapTexture::back},   {"bottom", &ComposedCubeMapTexture::bottom},
        {"front", &ComposedCubeMapTexture::front}, {"left", &ComposedCubeMapTexture::left},
        {"right", &ComposedCubeMapTexture::right}, {"top", &ComposedCubeMapTexture::top},
    };
    table.SetName("ComposedCubeMapTexture");
    for (const FaceEntry& face : kFaces) {
        const Face field = face.field;
        table.AddEntry(
            FieldCode::SFNode, face.name, AccessCode::InputOutput, field,
            [field](ComposedCubeMapTexture& node, NodeField* value) { StoreNode(node.*field, value); });
    }
    table.AddMetadataEntry();
    AddTexturePropertiesEntry(table);
}

} // namespace core
