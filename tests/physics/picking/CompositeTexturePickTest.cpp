#include "physics/picking/support/PickWorld.h"

#include "core/abstract/SensorBase.h"
#include "core/abstract/TouchSensorBase.h"
#include "nodes/structure/CompositeTexture3D.h"
#include "runtime/Avatar.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using core::Matrix4;
using core::NodeBase;
using core::Vec2;
using core::Vec3;

// A 2 x 2 x 2 box seen from 10 in front, whose front face shows a composite texture; a world point
// (x, y) of that face is, at distance 9 with a quarter-turn field of view, the pointer at x / 3.728.
constexpr float kUnitsPerPointer = 9.0f * 0.41421356f;

struct TextureCase {
    const char* what;
    Vec2<float> at;
    // The DEF name of the geometry hit, and of the sensor a press activates ("" for none).
    const char* geometry;
    const char* pressed;
};

void ExpectPicks(picktest::PickWorld& world, const TextureCase& c) {
    SCOPED_TRACE(c.what);
    const float x = c.at.x / kUnitsPerPointer, y = c.at.y / kUnitsPerPointer;
    Vec3<float> point, normal;
    Vec2<float> texCoord;
    Matrix4<float> transform;
    EXPECT_EQ(world.intersector->PickObject(x, y, 1.0f, point, normal, texCoord, transform),
              *c.geometry ? world.env.Node(c.geometry) : nullptr);
    world.intersector->ProcessPointer(x, y, 1.0f, true, false);
    for (const char* sensor : {"Inside", "Outside"}) {
        if (NodeBase* node = world.env.Node(sensor)) {
            EXPECT_EQ(dynamic_cast<core::SensorBase&>(*node).GetIsActiveField().GetValue(),
                      std::string(sensor) == c.pressed)
                << sensor;
        }
    }
    world.intersector->ProcessPointer(x, y, 1.0f, false, false);
}

// The pick goes on through the texture coordinate into the texture's own 2D scene, whose sensors then
// hear the press instead of those around the Shape.
TEST(CompositeTexturePickTest, APickGoesOnIntoA2DCompositeTexture) {
    picktest::PickWorld world(
        "Group { children [ DEF Outside TouchSensor {} Shape { appearance Appearance { texture CompositeTexture2D {"
        " pixelWidth 64 pixelHeight 64 children Transform2D { translation 0.5 0.5 children [ DEF Inside "
        "TouchSensor {} Shape { geometry DEF R Rectangle2D { size 0.8 0.8 } } ] } } } "
        "geometry DEF B Box { size 2 2 2 } } ] }\n"
        "Transform { translation 3 0 0 children Shape { geometry DEF P Box { size 2 2 2 } } }\n");
    const TextureCase cases[] = {
        {"on the texture's rectangle", {0.5f, 0.5f}, "R", "Inside"},
        {"beside it the box is the hit", {-0.5f, -0.5f}, "B", "Outside"},
        {"on the texture's rectangle again", {0.5f, 0.5f}, "R", "Inside"},
        {"a plain box after it", {3.0f, 0}, "P", ""},
    };
    for (const TextureCase& c : cases)
        ExpectPicks(world, c);
    // A plain hit after one inside the texture is reported as the 3D hit it is.
    Vec3<float> point, normal;
    Vec2<float> texCoord;
    Matrix4<float> transform;
    ASSERT_EQ(world.intersector->PickObject(3.0f / kUnitsPerPointer, 0, 1.0f, point, normal, texCoord, transform),
              world.env.Node("P"));
    EXPECT_NEAR(point.z, 1.0f, 1e-4f);
}

TEST(CompositeTexturePickTest, APickGoesOnIntoA3DCompositeTextureUnlessItIsNotPickable) {
    for (const bool pickable : {true, false}) {
        picktest::PickWorld world(
            std::string("Group { children [ DEF Outside TouchSensor {} Shape { appearance Appearance { texture ") +
            "DEF C3 CompositeTexture3D { pixelWidth 64 pixelHeight 64 isPickable " + (pickable ? "TRUE" : "FALSE") +
            " children [ Viewpoint { position 0 0 10 } Group { children [ DEF Inside TouchSensor {} "
            "Transform { translation 2 2 0 children Shape { geometry DEF I Box { size 2 2 2 } } } ] } ] } } "
            "geometry DEF B Box { size 2 2 2 } } ] }\n");
        // The texture's eye right at its viewpoint, as for the world's.
        auto& texture = dynamic_cast<core::CompositeTexture3D&>(*world.env.Node("C3"));
        dynamic_cast<core::Avatar&>(*texture.GetAvatar()).SetPosition({0, 0, 0});
        // The texture's upper right quarter shows its box.
        const TextureCase cases[] = {
            {"on the texture's box", {0.6f, 0.6f}, pickable ? "I" : "B", pickable ? "Inside" : "Outside"},
            {"where the texture shows nothing", {-0.6f, -0.6f}, pickable ? "" : "B", pickable ? "" : "Outside"},
        };
        for (const TextureCase& c : cases)
            ExpectPicks(world, c);
    }
}

} // namespace
