#include "nodes/appearance/SpotLight.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

SpotLight::SpotLight(RootContext* rootContext) : LightNode(rootContext) {
    SetNodeType(NodeTypeSpotLight);
}

SpotLight::~SpotLight() {
    DeleteOutputRoutes();
}

void SpotLight::BuildFieldTable(FieldTable<SpotLight>& table) {
    using L = SpotLight;
    table.SetName("SpotLight");
    AddPlainEntry(table, "ambientIntensity", AccessCode::InputOutput, &L::m_ambientIntensity);
    AddPlainEntry(table, "attenuation", AccessCode::InputOutput, &L::attenuation);
    AddPlainEntry(table, "beamWidth", AccessCode::InputOutput, &L::beamWidth);
    AddPlainEntry(table, "color", AccessCode::InputOutput, &L::m_color);
    AddPlainEntry(table, "cutOffAngle", AccessCode::InputOutput, &L::cutOffAngle);
    AddPlainEntry(table, "direction", AccessCode::InputOutput, &L::direction);
    AddPlainEntry(table, "intensity", AccessCode::InputOutput, &L::m_intensity);
    AddPlainEntry(table, "location", AccessCode::InputOutput, &L::location);
    AddPlainEntry(table, "on", AccessCode::InputOutput, &L::m_on);
    AddPlainEntry(table, "radius", AccessCode::InputOutput, &L::radius);
    AddGlobalAndMetadataEntries(table);
}

void SpotLight::GetBBoxCenter(Vec3<float>& center) const {
    center = location.GetValue();
}

} // namespace core
