#include "nodes/appearance/ShadowTexture.h"

#include "core/fields/FieldCodes.h"
#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

ShadowTexture::ShadowTexture(RootContext* rootContext) : AppearanceNode(rootContext) {
    SetNodeType(NodeTypeShadowTexture);
}

ShadowTexture::~ShadowTexture() {
    DeleteOutputRoutes();
}

void ShadowTexture::BuildFieldTable(FieldTable<ShadowTexture>& table) {
    table.SetName("ShadowTexture");
    AddPlainEntry(table, "occluderRefs", AccessCode::InputOutput, &ShadowTexture::occluderRefs);
    AddPlainEntry(table, "exclude", AccessCode::InputOutput, &ShadowTexture::exclude);
    AddPlainEntry(table, "lightRef", AccessCode::InputOutput, &ShadowTexture::lightRef);
    AddPlainEntry(table, "pixelSize", AccessCode::InputOutput, &ShadowTexture::pixelSize);
    AddPlainEntry(table, "samples", AccessCode::InputOutput, &ShadowTexture::samples);
    AddPlainEntry(table, "scale", AccessCode::InputOutput, &ShadowTexture::scale);
    AddPlainEntry(table, "bias", AccessCode::InputOutput, &ShadowTexture::bias);
    table.AddMetadataEntry();
    table.AddEntry(FieldCode::SFNode, "textureProperties", AccessCode::InitializeOnly,
                   &ShadowTexture::textureProperties,
                   [](ShadowTexture& node, NodeField* value) { StoreNode(node.textureProperties, value); });
    table.AddEntry(FieldCode::SFMatrix4f, "textureMatrix", AccessCode::OutputOnly,
                   &ShadowTexture::textureMatrix);
}

bool ShadowTexture::UpdateBounds(bool) {
    if (!HasFlag(FlagChanged | FlagChildChanged))
        return false;
    if (HasFlag(FlagChildChanged))
        ClearFlags(FlagPreprocess | FlagEnvSensor);
    ClearFlags(FlagChanged | FlagChildChanged);
    return true;
}

} // namespace core
