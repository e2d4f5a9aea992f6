/*
 * Sets the node's type number and builds a field table that places the mirror plane's two fields
 * between the entries it shares with RefractionTexture.
 */
#include "nodes/appearance/ReflectionTexture.h"

#include "core/fields/FieldCodes.h"
#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

ReflectionTexture::ReflectionTexture(RootContext* rootContext) : SubSceneTextureNode(rootContext) {
    SetNodeType(NodeTypeReflectionTexture);
}

ReflectionTexture::~ReflectionTexture() {
    DeleteOutputRoutes();
}

void ReflectionTexture::BuildFieldTable(FieldTable<ReflectionTexture>& table) {
    using R = ReflectionTexture;
    AddLeadingEntries(table);
    // Normal and point together fix the plane; the default normal (0, 1, 0) makes it perpendicular
    // to the shape's Y axis.
    AddPlainEntry(table, "reflectionNormal", AccessCode::InputOutput, &R::reflectionNormal);
    AddPlainEntry(table, "reflectionPoint", AccessCode::InputOutput, &R::reflectionPoint);
    AddSceneEntries(table);
}

} // namespace core
