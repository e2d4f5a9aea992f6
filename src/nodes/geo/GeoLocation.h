#pragma once

#include "core/abstract/Group3DBase.h"
#include "core/fields/MFString.h"
#include "core/fields/SF.h"
#include "core/math/Matrix4.h"
#include "core/math/Rotation4.h"
#include "core/math/Vec3.h"
#include "core/nodefields/SFNodeDataType.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/geo/GeoSystem.h"
#include "nodes/structure/StructureNode.h"

namespace core {

class RootContext;

// A group that sets its children, modelled with +Y up, on the earth at geoCoords and turns them to the
// local horizon there.
class GeoLocation : public StructureNode<GeoLocation, Group3DBase> {
public:
    explicit GeoLocation(RootContext* rootContext);
    ~GeoLocation() override;

    static void BuildFieldTable(FieldTable<GeoLocation>& table);

    // The position relative to the GeoOrigin, rounded to single precision last.
    Vec3<float> GetTranslation();
    // Turns +Y into up and +Z into south at the node's position.
    Rotation4<float> GetRotation();
    // The GeoOrigin's rotation, or the identity without one.
    Rotation4<float> GetOriginRotation() const;
    // Origin rotation x translation x frame rotation, applied to the children like a Transform's matrix.
    Matrix4<float> GetLocalMatrix();
    bool UpdateBounds(bool callerChanged = false) override;

    void SetGeoCoords(NodeField* value);
    void SetGeoOrigin(NodeField* value);
    void SetGeoSystem(NodeField* value);

    SF<Vec3<double>> geoCoords;
    SFNodeDataType<19> geoOrigin{this};
    MFString geoSystem;

private:
    void Refresh();

    GeoCoordsCache m_coords;
};

} // namespace core
