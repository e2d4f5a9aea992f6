#pragma once

#include "core/abstract/ViewpointBase.h"
#include "core/fields/MFString.h"
#include "core/fields/SF.h"
#include "core/math/Rotation4.h"
#include "core/math/Vec3.h"
#include "core/nodefields/SFNodeDataType.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/geo/GeoSystem.h"
#include "nodes/structure/StructureNode.h"

#include <optional>
#include <string>

namespace core {

class Namespace;
class NodeField;
class RootContext;

// A viewpoint placed on the earth: position in its geoSystem, orientation relative to the local horizon
// there. The camera pose the runtime uses is GetTranslation and GetRotation.
class GeoViewpoint : public StructureNode<GeoViewpoint, ViewpointBase> {
public:
    explicit GeoViewpoint(RootContext* rootContext);
    ~GeoViewpoint() override;

    static void BuildFieldTable(FieldTable<GeoViewpoint>& table);

    // The copy starts unbound whatever the source's state.
    NodeBase* Clone(NodeField* parentField, Namespace* target) override;
    std::optional<std::string> Validate() override;

    // The position relative to the GeoOrigin, rounded to single precision last.
    Vec3<float> GetTranslation();
    // The local horizon frame at the position (+Y up, +Z south) with orientation applied inside it.
    Rotation4<float> GetRotation();
    // Height above the polar radius of the point at offset in the viewpoint's oriented frame.
    float GetElevation(const Vec3<float>& offset);
    // The local vertical at that point.
    Vec3<float> GetUpDirection(const Vec3<float>& offset);
    // The translation step scale navigation applies at offset: elevation / 10 x speedFactor.
    float GetSpeedScale(const Vec3<float>& offset);

    void SetPosition(NodeField* value);
    void SetGeoSystem(NodeField* value);

    SF<float> fieldOfView{0.785398f};
    SF<bool> headlight{true};
    MFString navType{std::vector<std::string>{"EXAMINE", "ANY"}};
    SFNodeDataType<19> geoOrigin{this};
    MFString geoSystem;
    SF<Vec3<double>> position{Vec3<double>(0, 0, 100000)};
    SF<float> speedFactor{1.0f};

private:
    void Refresh();
    Vec3<float> GeocentricPoint(const Vec3<float>& offset);

    GeoSystemSpec m_spec;
    bool m_geoSystemChanged = true;
    bool m_positionChanged = true;
    Vec3<double> m_geocentric;
};

} // namespace core
