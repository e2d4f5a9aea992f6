#pragma once

#include "core/abstract/EnvironmentalSensorBase.h"
#include "core/fields/MFString.h"
#include "core/fields/SF.h"
#include "core/math/Rotation4.h"
#include "core/math/Vec3.h"
#include "core/nodefields/SFNodeDataType.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/interaction/InteractionNode.h"

namespace core {

class RootContext;

// A proximity sensor with geospatial fields: its box of size `size` sits at its local origin, geoCenter
// is kept but does not move it, and geoCoord_changed stays at its default.
class GeoProximitySensor : public InteractionNode<GeoProximitySensor, EnvironmentalSensorBase> {
public:
    explicit GeoProximitySensor(RootContext* rootContext);
    ~GeoProximitySensor() override;

    static void BuildFieldTable(FieldTable<GeoProximitySensor>& table);

    SF<Vec3<double>> geoCenter;
    SF<Vec3<float>> centerOfRotation_changed;
    SF<Vec3<double>> geoCoord_changed;
    SF<Rotation4<float>> orientation_changed{Rotation4<float>(0, 0, 1, 0)};
    SF<Vec3<float>> position_changed;
    SFNodeDataType<19> geoOrigin{this};
    MFString geoSystem;
};

} // namespace core
