#pragma once

#include "core/abstract/TouchSensorBase.h"
#include "core/fields/MFString.h"
#include "core/fields/SF.h"
#include "core/math/Vec2.h"
#include "core/math/Vec3.h"
#include "core/nodefields/SFNodeDataType.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/geo/GeoSystem.h"
#include "nodes/interaction/PointingSensorNode.h"

namespace core {

class RootContext;

// A touch sensor that also reports each new hit point as a coordinate of its geoSystem.
class GeoTouchSensor : public PointingSensorNode<GeoTouchSensor, TouchSensorBase> {
public:
    explicit GeoTouchSensor(RootContext* rootContext);
    ~GeoTouchSensor() override;

    static void BuildFieldTable(FieldTable<GeoTouchSensor>& table);

    void Press(const Vec3<float>& hitPoint, const Vec3<float>& hitNormal, const Vec2<float>& hitTexCoord) override;
    void Move(const Vec3<float>& hitPoint, const Vec3<float>& hitNormal, const Vec2<float>& hitTexCoord) override;
    void Over(const Vec3<float>& hitPoint, const Vec3<float>& hitNormal, const Vec2<float>& hitTexCoord) override;

    // A point in the sensor's coordinates, taken as geocentric after adding the GeoOrigin's position.
    Vec3<double> ToGeo(const Vec3<float>& point);

    void SetGeoSystem(NodeField* value);

    SF<Vec3<double>> hitGeoCoord_changed;
    SFNodeDataType<19> geoOrigin{this};
    MFString geoSystem;

private:
    void SendGeoHits(const Vec3<float>& hitPoint, const Vec3<float>& hitNormal, const Vec2<float>& hitTexCoord);
    void SendGeoOver();

    GeoSystemSpec m_spec;
    bool m_geoSystemChanged = true;
};

} // namespace core
