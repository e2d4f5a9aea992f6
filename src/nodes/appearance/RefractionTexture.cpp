/*
 * Describes the refraction texture's fields and lets the renderer report, at most once per node,
 * that the texture was used in a 2D scene.
 */
#include "nodes/appearance/RefractionTexture.h"

#include "core/fields/FieldCodes.h"
#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

RefractionTexture::RefractionTexture(RootContext* rootContext) : SubSceneTextureNode(rootContext) {
    SetNodeType(NodeTypeRefractionTexture);
}

RefractionTexture::~RefractionTexture() {
    DeleteOutputRoutes();
}

void RefractionTexture::BuildFieldTable(FieldTable<RefractionTexture>& table) {
    AddLeadingEntries(table);
    AddSceneEntries(table);
    AddPlainEntry(table, "mapToSingleObject", AccessCode::InputOutput, &RefractionTexture::mapToSingleObject);
}

void RefractionTexture::ReportUsedIn2DScene() {
    if (m_reportedIn2DScene)
        return;
    // Set before the browser context is looked up, so a first call that finds no context also
    // counts and later calls stay silent.
    m_reportedIn2DScene = true;
    if (BrowserContext* browser = GetBrowserContext())
        browser->LogContent("RefractionTexture used in a 2D scene.");
}

} // namespace core
