#include "nodes/geo/GeoNodeClasses.h"

#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/geo/GeoCoordinate.h"
#include "nodes/geo/GeoElevationGrid.h"
#include "nodes/geo/GeoLOD.h"
#include "nodes/geo/GeoLocation.h"
#include "nodes/geo/GeoMetadata.h"
#include "nodes/geo/GeoOrigin.h"
#include "nodes/geo/GeoPositionInterpolator.h"
#include "nodes/geo/GeoProximitySensor.h"
#include "nodes/geo/GeoTouchSensor.h"
#include "nodes/geo/GeoTransform.h"
#include "nodes/geo/GeoViewpoint.h"
#include "nodes/registry/NodeFactoryList.h"

namespace core {

void AddGeoNodeClasses(NodeFactoryList& list) {
    list.Add<GeoCoordinate>(NodeTypeGeoCoordinate);
    list.Add<GeoElevationGrid>(NodeTypeGeoElevationGrid);
    list.Add<GeoLOD>(NodeTypeGeoLOD);
    list.Add<GeoLocation>(NodeTypeGeoLocation);
    list.Add<GeoMetadata>(NodeTypeGeoMetadata);
    list.Add<GeoOrigin>(NodeTypeGeoOrigin);
    list.Add<GeoPositionInterpolator>(NodeTypeGeoPositionInterpolator);
    list.Add<GeoProximitySensor>(NodeTypeGeoProximitySensor);
    list.Add<GeoTouchSensor>(NodeTypeGeoTouchSensor);
    list.Add<GeoTransform>(NodeTypeGeoTransform);
    list.Add<GeoViewpoint>(NodeTypeGeoViewpoint);
}

} // namespace core
