#pragma once

#include "core/fields/MFString.h"
#include "core/nodefields/SFNodeDataType.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/geometry/CoordinateBase.h"
#include "nodes/geometry/GeometryNode.h"

namespace core {

class RootContext;

// The geospatial coordinate node: geometry reads its points as a Coordinate's. geoOrigin and geoSystem are
// carried but the points are drawn as given.
class GeoCoordinate : public GeometryNode<GeoCoordinate, CoordinateBase> {
public:
    explicit GeoCoordinate(RootContext* rootContext);
    ~GeoCoordinate() override;

    static void BuildFieldTable(FieldTable<GeoCoordinate>& table);

    void SetGeoOrigin(NodeField* value);

    SFNodeDataType<19> geoOrigin{this};
    MFString geoSystem;
};

} // namespace core
