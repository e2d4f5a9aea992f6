#include "nodes/appearance/RefractionTexture.h"

#include "core/fields/FieldCodes.h"
#include "nodes/registry/NodeTypeNumbers.h"
#include "nodes/structure/StructureNode.h"

namespace core {

RefractionTexture::RefractionTexture(RootContext* rootContext) : SubSceneTextureNode(rootContext) {
    SetNodeType(NodeTypeRefractionTexture);
}

RefractionTexture::~RefractionTexture() {
    DeleteOutputRoutes();
}

void RefractionTexture::BuildFieldTable(FieldTable<RefractionTexture>& table) {
    using R = RefractionTexture;
    table.SetName(kClassName);
    AddAddRemoveEntries(table);
    AddChildrenEntry(table);
    table.AddMetadataEntry();
    AddPlainEntry(table, "pixelSize", AccessCode::InputOutput, &R::pixelSize);
    AddPlainEntry(table, "samples", AccessCode::InputOutput, &R::samples);
    AddBackgroundAndFogEntries(table);
    AddUpdateEntry(table);
    AddTexturePropertiesEntry(table);
    AddPlainEntry(table, "mapToSingleObject", AccessCode::InputOutput, &R::mapToSingleObject);
}

void RefractionTexture::ReportUsedIn2DScene() {
    if (m_reportedIn2DScene)
        return;
    m_reportedIn2DScene = true;
    if (Registry* registry = GetRegistry())
        registry->LogContent("RefractionTexture used in a 2D scene.");
}

} // namespace core
