#pragma once

#include "core/abstract/InterpolatorBase.h"
#include "core/fields/MF.h"
#include "core/fields/MFString.h"
#include "core/fields/SF.h"
#include "core/math/Vec3.h"
#include "core/nodefields/SFNodeDataType.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/geo/GeoSystem.h"
#include "nodes/geometry/GeometryNode.h"

namespace core {

class RootContext;

// Blends geospatial positions linearly in the coordinates of its geoSystem and reports the result both as
// that coordinate and in scene coordinates relative to the GeoOrigin.
class GeoPositionInterpolator : public GeometryNode<GeoPositionInterpolator, InterpolatorBase> {
public:
    explicit GeoPositionInterpolator(RootContext* rootContext);
    ~GeoPositionInterpolator() override;

    static void BuildFieldTable(FieldTable<GeoPositionInterpolator>& table);

    void SetFraction(NodeField* value) override;
    NodeField* GetFraction() override { return &set_fraction; }
    void SetKey(NodeField* value) override;
    NodeField* GetKey() override { return &key; }
    void SetGeoSystem(NodeField* value);

    void Evaluate(float fraction);
    // The geocentric position less the GeoOrigin's; its rotation is not applied.
    Vec3<double> ToScene(const Vec3<double>& geoCoords);
    // value_changed as read before the first fraction: the first key value's scene position, unsent.
    NodeField* ReadValueChanged();

    SF<float> set_fraction{0.0f};
    MF<float> key;
    MF<Vec3<double>> keyValue;
    SF<Vec3<double>> geovalue_changed;
    SF<Vec3<float>> value_changed;
    SFNodeDataType<19> geoOrigin{this};
    MFString geoSystem;

private:
    GeoSystemSpec m_spec;
    bool m_geoSystemChanged = true;
    bool m_fractionReceived = false;
};

} // namespace core
