#include "nodes/appearance/DirectionalLight.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

// Made without a parent, so the local default counts nowhere yet.
DirectionalLight::DirectionalLight(RootContext* rootContext) : LightNode(rootContext) {
    SetNodeType(NodeTypeDirectionalLight);
    m_global.SetValueAndNotify(false);
}

DirectionalLight::~DirectionalLight() {
    DeleteOutputRoutes();
}

void DirectionalLight::BuildFieldTable(FieldTable<DirectionalLight>& table) {
    using L = DirectionalLight;
    table.SetName("DirectionalLight");
    AddPlainEntry(table, "ambientIntensity", AccessCode::InputOutput, &L::m_ambientIntensity);
    AddPlainEntry(table, "color", AccessCode::InputOutput, &L::m_color);
    AddPlainEntry(table, "direction", AccessCode::InputOutput, &L::direction);
    AddPlainEntry(table, "intensity", AccessCode::InputOutput, &L::m_intensity);
    AddPlainEntry(table, "on", AccessCode::InputOutput, &L::m_on);
    AddGlobalAndMetadataEntries(table);
}

} // namespace core
