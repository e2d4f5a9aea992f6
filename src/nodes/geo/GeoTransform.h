#pragma once

#include "core/abstract/Group3DBase.h"
#include "core/fields/MFString.h"
#include "core/fields/SF.h"
#include "core/math/Matrix4.h"
#include "core/math/Rotation4.h"
#include "core/math/Vec3.h"
#include "core/nodefields/SFNodeDataType.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/structure/StructureNode.h"

namespace core {

class RootContext;

// A group placed by translation, rotation, scale and scaleOrientation about its local origin. geoCenter,
// geoOrigin and geoSystem are carried and routed but place nothing.
class GeoTransform : public StructureNode<GeoTransform, Group3DBase> {
public:
    explicit GeoTransform(RootContext* rootContext);
    ~GeoTransform() override;

    static void BuildFieldTable(FieldTable<GeoTransform>& table);

    // Built from the fields on every call; the node keeps no matrix.
    Matrix4<float> GetLocalMatrix() const;
    bool UpdateBounds(bool callerChanged = false) override;

    void SetGeoOrigin(NodeField* value);

    SF<Vec3<double>> geoCenter;
    SF<Rotation4<float>> rotation{Rotation4<float>(0, 0, 1, 0)};
    SF<Vec3<float>> scale{Vec3<float>(1, 1, 1)};
    SF<Rotation4<float>> scaleOrientation{Rotation4<float>(0, 0, 1, 0)};
    SF<Vec3<float>> translation;
    SFNodeDataType<19> geoOrigin{this};
    MFString geoSystem;
};

} // namespace core
