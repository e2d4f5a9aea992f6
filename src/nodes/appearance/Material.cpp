#include "nodes/appearance/Material.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

namespace {

// Ordered comparisons, so NaN passes.
bool OutsideUnit(float value) {
    return value < 0.0f || value > 1.0f;
}

bool OutsideUnit(const Color3<float>& color) {
    return OutsideUnit(color.r) || OutsideUnit(color.g) || OutsideUnit(color.b);
}

} // namespace

Material::Material(RootContext* rootContext) : AppearanceNode(rootContext) {
    SetNodeType(NodeTypeMaterial);
}

Material::~Material() {
    DeleteOutputRoutes();
}

void Material::BuildFieldTable(FieldTable<Material>& table) {
    table.SetName("Material");
    AddPlainEntry(table, "ambientIntensity", AccessCode::InputOutput, &Material::ambientIntensity);
    AddPlainEntry(table, "diffuseColor", AccessCode::InputOutput, &Material::diffuseColor);
    AddPlainEntry(table, "emissiveColor", AccessCode::InputOutput, &Material::emissiveColor);
    AddPlainEntry(table, "shininess", AccessCode::InputOutput, &Material::shininess);
    AddPlainEntry(table, "specularColor", AccessCode::InputOutput, &Material::specularColor);
    AddPlainEntry(table, "transparency", AccessCode::InputOutput, &Material::transparency);
    table.AddMetadataEntry();
}

std::optional<std::string> Material::Validate() {
    if (OutsideUnit(ambientIntensity.GetValue()))
        return "ambientIntensity outside valid range [0,1]";
    if (OutsideUnit(diffuseColor.GetValue()))
        return "diffuseColor values outside valid range [0,1]";
    if (OutsideUnit(emissiveColor.GetValue()))
        return "emissiveColor values outside valid range [0,1]";
    if (OutsideUnit(shininess.GetValue()))
        return "shininess outside valid range [0,1]";
    if (OutsideUnit(specularColor.GetValue()))
        return "specularColor values outside valid range [0,1]";
    if (OutsideUnit(transparency.GetValue()))
        return "transparency outside valid range [0,1]";
    return std::nullopt;
}

} // namespace core
