#include "GeoTestEnv.h"

#include "core/fields/MFString.h"
#include "core/fields/SF.h"
#include "core/math/Quaternion.h"
#include "core/nodefields/SFGenericNode.h"
#include "core/nodetable/FieldData.h"
#include "core/nodetable/NodeData.h"
#include "nodes/geo/GeoOrigin.h"
#include "nodes/geo/GeoProximitySensor.h"
#include "nodes/geo/GeoTouchSensor.h"
#include "nodes/geo/GeoViewpoint.h"
#include "nodes/interaction/InteractionTestEnv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace core;
using namespace core::geo_test;

namespace {

using V = Vec3<float>;
using D = Vec3<double>;
using Events = std::vector<std::string>;

void ExpectNearGeo(const V& actual, const V& expected, float tolerance) {
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "component " << i;
}

V TurnedBy(const Rotation4<float>& rotation, V v) {
    Quaternion<float>(rotation).RotateVector(v);
    return v;
}

std::vector<std::string> GeoFieldNames(const NodeBase& node) {
    std::vector<std::string> names;
    for (const FieldData* entry : node.GetNodeData()->GetEntries())
        names.push_back(entry->GetName());
    return names;
}

TEST(GeoViewpointSensorsTest, FieldTablesInOrder) {
    GeoTestEnv env;
    struct Case {
        const char* name;
        std::vector<std::string> fields;
    } const cases[] = {
        {"GeoViewpoint",
         {"set_bind", "set_orientation", "set_position", "description", "fieldOfView", "headlight", "jump",
          "metadata", "navType", "bindTime", "isBound", "geoOrigin", "geoSystem", "orientation", "position",
          "speedFactor"}},
        {"GeoTouchSensor",
         {"description", "enabled", "metadata", "hitNormal_changed", "hitPoint_changed", "hitTexCoord_changed",
          "hitGeoCoord_changed", "isActive", "isOver", "touchTime", "geoOrigin", "geoSystem"}},
        {"GeoProximitySensor",
         {"enabled", "geoCenter", "metadata", "size", "centerOfRotation_changed", "enterTime", "exitTime",
          "geoCoord_changed", "isActive", "orientation_changed", "position_changed", "geoOrigin", "geoSystem"}},
    };
    for (const Case& c : cases) {
        SPtr<NodeBase> node = env.Make(c.name);
        ASSERT_TRUE(node) << c.name;
        EXPECT_EQ(GeoFieldNames(*node), c.fields) << c.name;
        auto* system = dynamic_cast<MFString*>(env.Get(*node, "geoSystem"));
        ASSERT_TRUE(system) << c.name;
        EXPECT_EQ(system->GetValue(), (std::vector<std::string>{"GD", "WE"})) << c.name;
    }
    SPtr<GeoViewpoint> viewpoint = env.Make<GeoViewpoint>("GeoViewpoint");
    EXPECT_EQ(viewpoint->position.GetValue(), D(0, 0, 100000));
    EXPECT_EQ(viewpoint->fieldOfView.GetValue(), 0.785398f);
    EXPECT_EQ(viewpoint->speedFactor.GetValue(), 1.0f);
    EXPECT_EQ(viewpoint->navType.GetValue(), (std::vector<std::string>{"EXAMINE", "ANY"}));
}

TEST(GeoViewpointSensorsTest, DefaultViewpointStandsAboveTheEquatorLookingNorth) {
    GeoTestEnv env;
    SPtr<GeoViewpoint> viewpoint = env.Make<GeoViewpoint>("GeoViewpoint");
    ExpectNearGeo(viewpoint->GetTranslation(), V(6478137, 0, 0), 0.5f);
    const Rotation4<float> pose = viewpoint->GetRotation();
    ExpectNearGeo(TurnedBy(pose, V(0, 0, -1)), V(0, 0, 1), 1e-5f); // looking north
    ExpectNearGeo(TurnedBy(pose, V(0, 1, 0)), V(1, 0, 0), 1e-5f);  // up is away from the centre
    ExpectNearGeo(TurnedBy(pose, V(1, 0, 0)), V(0, 1, 0), 1e-5f);  // +X east
    // At the equator the polar radius lies 21384.7 m below the equatorial one.
    EXPECT_NEAR(viewpoint->GetElevation(V()), 121384.686f, 1.0f);
    ExpectNearGeo(viewpoint->GetUpDirection(V()), V(1, 0, 0), 1e-6f);

    // A route into set_position moves it; orientation turns it inside the local frame.
    SF<Vec3<double>> north(D(90, 0, 10));
    env.Set(*viewpoint, "set_position", north);
    SF<Rotation4<float>> turn(Rotation4<float>(0, 1, 0, 1.5707963f));
    env.Set(*viewpoint, "set_orientation", turn);
    ExpectNearGeo(viewpoint->GetTranslation(), V(0, 0, 6356762.3f), 1.0f);
    EXPECT_NEAR(viewpoint->GetElevation(V()), 10.0f, 0.5f);
    EXPECT_NEAR(viewpoint->GetSpeedScale(V()), 1.0f, 0.05f);
    ExpectNearGeo(TurnedBy(viewpoint->GetRotation(), V(0, 1, 0)), V(0, 0, 1), 1e-4f);

    // A GeoOrigin at the viewpoint's own spot leaves no translation.
    SPtr<GeoOrigin> origin = env.Make<GeoOrigin>("GeoOrigin");
    env.Set(*origin, "geoCoords", north);
    SPtr<GeoViewpoint> local = env.Make<GeoViewpoint>("GeoViewpoint");
    SFGenericNode holder(nullptr);
    holder.SetNode(origin.Get());
    env.Set(*local, "geoOrigin", holder);
    env.Set(*local, "position", north);
    ExpectNearGeo(local->GetTranslation(), V(0, 0, 0), 1e-3f);
}

TEST(GeoViewpointSensorsTest, TouchSensorReportsTheHitAsAGeoCoordinate) {
    GeoTestEnv env;
    SPtr<GeoTouchSensor> sensor = env.Make<GeoTouchSensor>("GeoTouchSensor");
    interaction_test::ValueLog log;
    for (const char* field : {"isActive", "hitPoint_changed", "hitGeoCoord_changed", "hitNormal_changed",
                              "hitTexCoord_changed", "isOver"})
        log.Watch(*sensor, field);
    const V equator(6378137, 0, 0);
    sensor->Press(equator, V(1, 0, 0), Vec2<float>(0.5f, 0.5f));
    EXPECT_EQ(log.Take(), (Events{"isActive TRUE", "hitPoint_changed 6378137 0 0", "hitGeoCoord_changed 0 0 0",
                                  "hitNormal_changed 1 0 0", "hitTexCoord_changed 0.5 0.5", "isOver TRUE"}));
    const D geo = sensor->hitGeoCoord_changed.GetValue();
    EXPECT_NEAR(geo.x, 0.0, 1e-6);
    EXPECT_NEAR(geo.y, 0.0, 1e-6);
    EXPECT_NEAR(geo.z, 0.0, 1e-3);

    // Same point again: only isActive.
    sensor->Press(equator, V(1, 0, 0), Vec2<float>(0.5f, 0.5f));
    EXPECT_EQ(log.Take(), (Events{"isActive TRUE"}));

    // A GeoOrigin adds its position: the hit 10 m above it.
    SPtr<GeoOrigin> origin = env.Make<GeoOrigin>("GeoOrigin");
    SF<Vec3<double>> coords(D(0, 90, 0));
    env.Set(*origin, "geoCoords", coords);
    SFGenericNode holder(nullptr);
    holder.SetNode(origin.Get());
    env.Set(*sensor, "geoOrigin", holder);
    sensor->Move(V(0, 10, 0), V(1, 0, 0), Vec2<float>(0.5f, 0.5f));
    EXPECT_EQ(log.Take(), (Events{"hitPoint_changed 0 10 0", "hitGeoCoord_changed 0 90 10"}));
    const D moved = sensor->hitGeoCoord_changed.GetValue();
    EXPECT_NEAR(moved.x, 0.0, 1e-6);
    EXPECT_NEAR(moved.y, 90.0, 1e-6);
    EXPECT_NEAR(moved.z, 10.0, 1e-3);

    SF<bool> off(false);
    env.Set(*sensor, "enabled", off);
    log.Take();
    sensor->Press(V(1, 2, 3), V(0, 1, 0), Vec2<float>(0, 0));
    sensor->Over(V(1, 2, 3), V(0, 1, 0), Vec2<float>(0, 0));
    EXPECT_EQ(log.Take(), Events{});
}

} // namespace
