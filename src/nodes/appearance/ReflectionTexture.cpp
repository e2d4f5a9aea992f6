#include "nodes/appearance/ReflectionTexture.h"

#include "core/fields/FieldCodes.h"
#include "nodes/registry/NodeTypeNumbers.h"
#include "nodes/structure/StructureNode.h"

namespace core {

ReflectionTexture::ReflectionTexture(RootContext* rootContext) : SubSceneTextureNode(rootContext) {
    SetNodeType(NodeTypeReflectionTexture);
}

ReflectionTexture::~ReflectionTexture() {
    DeleteOutputRoutes();
}

void ReflectionTexture::BuildFieldTable(FieldTable<ReflectionTexture>& table) {
    using R = ReflectionTexture;
    table.SetName(kClassName);
    AddAddRemoveEntries(table);
    AddChildrenEntry(table);
    table.AddMetadataEntry();
    AddPlainEntry(table, "pixelSize", AccessCode::InputOutput, &R::pixelSize);
    AddPlainEntry(table, "samples", AccessCode::InputOutput, &R::samples);
    AddPlainEntry(table, "reflectionNormal", AccessCode::InputOutput, &R::reflectionNormal);
    AddPlainEntry(table, "reflectionPoint", AccessCode::InputOutput, &R::reflectionPoint);
    AddBackgroundAndFogEntries(table);
    AddUpdateEntry(table);
    AddTexturePropertiesEntry(table);
}

} // namespace core
