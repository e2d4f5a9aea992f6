/*
 * Describes the fields of a point light and reports its position as the centre of its bounding
 * box. The field table holds member pointers instead of addresses, so it is not tied to one light.
 */
#include "nodes/appearance/PointLight.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

PointLight::PointLight(RootContext* rootContext) : LightNode(rootContext) {
    SetNodeType(NodeTypePointLight);
}

PointLight::~PointLight() {
    DeleteOutputRoutes();
}

void PointLight::BuildFieldTable(FieldTable<PointLight>& table) {
    using L = PointLight;
    table.SetName("PointLight");
    // The m_ members come from the shared light base but are listed through this class, because
    // the table is typed for PointLight.
    AddPlainEntry(table, "ambientIntensity", AccessCode::InputOutput, &L::m_ambientIntensity);
    AddPlainEntry(table, "attenuation", AccessCode::InputOutput, &L::attenuation);
    AddPlainEntry(table, "color", AccessCode::InputOutput, &L::m_color);
    AddPlainEntry(table, "intensity", AccessCode::InputOutput, &L::m_intensity);
    AddPlainEntry(table, "location", AccessCode::InputOutput, &L::location);
    AddPlainEntry(table, "on", AccessCode::InputOutput, &L::m_on);
    AddPlainEntry(table, "radius", AccessCode::InputOutput, &L::radius);
    AddGlobalAndMetadataEntries(table);
}

void PointLight::GetBBoxCenter(Vec3<float>& center) const {
    // Read from the field on each call, so a moved light needs no update here.
    center = location.GetValue();
}

} // namespace core
