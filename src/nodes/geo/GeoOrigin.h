#pragma once

#include "core/fields/MFString.h"
#include "core/fields/SF.h"
#include "core/math/Rotation4.h"
#include "core/math/Vec3.h"
#include "core/node/NodeBase.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/geo/GeoSystem.h"
#include "nodes/geometry/GeometryNode.h"

namespace core {

class RootContext;

// A point on the earth that geospatial nodes subtract from their geocentric coordinates, so that the scene
// works in small numbers; with rotateYUp it also turns the local up direction there into +Y.
class GeoOrigin : public GeometryNode<GeoOrigin, NodeBase> {
public:
    explicit GeoOrigin(RootContext* rootContext);
    ~GeoOrigin() override;

    static void BuildFieldTable(FieldTable<GeoOrigin>& table);

    // Converted on first use after geoCoords or geoSystem changed.
    Vec3<double> GetGeocentricPosition();
    // The identity unless rotateYUp; then the rotation that turns up at the origin into +Y and south into +Z.
    Rotation4<float> GetRotation();

    void SetGeoCoords(NodeField* value);
    void SetGeoSystem(NodeField* value);

    SF<Vec3<double>> geoCoords;
    MFString geoSystem;
    SF<bool> rotateYUp{false};

private:
    void Refresh();

    GeoCoordsCache m_coords;
};

} // namespace core
