/*
 * Sets the node type and registers the front and back material fields under their scene names.
 * They are InputOutput and use the plain entry, so this class adds no range check or reaction of
 * its own when a value arrives.
 */
#include "nodes/appearance/TwoSidedMaterial.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

TwoSidedMaterial::TwoSidedMaterial(RootContext* rootContext) : AppearanceNode(rootContext) {
    SetNodeType(NodeTypeTwoSidedMaterial);
}

// The fields outlive this body, so they still exist while the routes are deleted.
TwoSidedMaterial::~TwoSidedMaterial() {
    DeleteOutputRoutes();
}

// The file's order: metadata sits between emissiveColor and shininess.
void TwoSidedMaterial::BuildFieldTable(FieldTable<TwoSidedMaterial>& table) {
    using M = TwoSidedMaterial;
    table.SetName("TwoSidedMaterial");
    // The text and the member pointer must name the same field. Swapping &M::shininess and
    // &M::backShininess would still compile, as both are SF<float>, and events would reach the
    // wrong side.
    AddPlainEntry(table, "ambientIntensity", AccessCode::InputOutput, &M::ambientIntensity);
    AddPlainEntry(table, "backAmbientIntensity", AccessCode::InputOutput, &M::backAmbientIntensity);
    AddPlainEntry(table, "backDiffuseColor", AccessCode::InputOutput, &M::backDiffuseColor);
    AddPlainEntry(table, "backEmissiveColor", AccessCode::InputOutput, &M::backEmissiveColor);
    AddPlainEntry(table, "backShininess", AccessCode::InputOutput, &M::backShininess);
    AddPlainEntry(table, "backSpecularColor", AccessCode::InputOutput, &M::backSpecularColor);
    AddPlainEntry(table, "backTransparency", AccessCode::InputOutput, &M::backTransparency);
    AddPlainEntry(table, "diffuseColor", AccessCode::InputOutput, &M::diffuseColor);
    AddPlainEntry(table, "emissiveColor", AccessCode::InputOutput, &M::emissiveColor);
    table.AddMetadataEntry();
    AddPlainEntry(table, "shininess", AccessCode::InputOutput, &M::shininess);
    AddPlainEntry(table, "separateBackColor", AccessCode::InputOutput, &M::separateBackColor);
    AddPlainEntry(table, "specularColor", AccessCode::InputOutput, &M::specularColor);
    AddPlainEntry(table, "transparency", AccessCode::InputOutput, &M::transparency);
}

} // namespace core
