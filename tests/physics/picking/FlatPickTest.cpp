#include "physics/picking/support/PickWorld.h"

#include "core/scene/SceneBase.h"
#include "core/abstract/TouchSensorBase.h"
#include "nodes/structure/DiscSensor.h"
#include "nodes/structure/Form.h"
#include "nodes/structure/Layer2D.h"
#include "nodes/structure/PlaneSensor2D.h"
#include "render/caches/FormRenderCache.h"
#include "render/caches/Layer2DRenderCache.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using core::Matrix4;
using core::NodeBase;
using core::Vec2;
using core::Vec3;

constexpr float kUnchecked = 1e30f;

void ExpectNear2(const Vec2<float>& actual, const Vec2<float>& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
}

// Picks inside the node named N at the point (x, y) of a square viewport.
NodeBase* PickFlat(picktest::PickWorld& world, float x, float y, Vec3<float>& point, Vec2<float>& texCoord) {
    Vec3<float> normal;
    Matrix4<float> transform;
    return world.intersector->PickNode2D(world.env.Node("N"), x, y, 1.0f, point, normal, texCoord, transform);
}

struct FlatCase {
    const char* node;
    Vec2<float> at;
    bool hit;
    Vec2<float> point;
    // kUnchecked in x where the texture coordinate is not asserted.
    Vec2<float> texCoord;
};

TEST(FlatPickTest, PointTestsPerGeometryThroughTransform2D) {
    const FlatCase cases[] = {
        {"Circle2D {}", {0.5f, 0}, false, {}, {}},
        {"Circle2D { filled TRUE radius 2 }", {1, 0}, true, {1, 0}, {0.75f, 0.5f}},
        {"Rectangle2D { filled FALSE }", {0.5f, -0.5f}, true, {0.5f, -0.5f}, {0.75f, 0.25f}},
        {"Rectangle2D {}", {1.5f, 0}, false, {}, {}},
        {"Disk2D { innerRadius 0.5 }", {0, 0}, false, {}, {}},
        {"Disk2D { innerRadius 0.5 }", {0.75f, 0}, true, {0.75f, 0}, {0.875f, 0.5f}},
        {"ArcClose2D { closureType \"CHORD\" startAngle 0 endAngle 1.5707963 radius 2 }", {1.6f, 0.8f}, true,
         {1.6f, 0.8f}, {0.9f, 0.7f}},
        {"ArcClose2D { closureType \"CHORD\" startAngle 0 endAngle 1.5707963 radius 2 }", {0.5f, 0.5f}, false, {},
         {}},
        {"TriangleSet2D { vertices [ 0 0 2 0 0 2 ] }", {0.5f, 0.5f}, true, {0.5f, 0.5f}, {0.25f, 0.25f}},
        {"TriangleSet2D { vertices [ 0 0 2 0 0 2 ] }", {1.5f, 1.5f}, false, {}, {}},
        // Translated by (2, 1), turned a quarter and doubled: the world point (2, 2) is (0.5, 0) inside.
        {"Transform2D { translation 2 1 rotationAngle 1.5707963 scale 2 2 children Shape { geometry "
         "Rectangle2D { size 1.2 0.2 } } }",
         {2, 2}, true, {0.5f, 0}, {kUnchecked, 0}},
        {"Transform2D { translation 2 1 rotationAngle 1.5707963 scale 2 2 children Shape { geometry "
         "Rectangle2D { size 1.2 0.2 } } }",
         {3, 1}, false, {}, {}},
    };
    for (const FlatCase& c : cases) {
        SCOPED_TRACE(c.node);
        const bool isGeometry = std::string(c.node).find("Transform2D") == std::string::npos;
        picktest::PickWorld world(isGeometry ? std::string("Shape { geometry DEF N ") + c.node + " }\n"
                                             : std::string("DEF N ") + c.node + "\n");
        Vec3<float> point;
        Vec2<float> texCoord;
        NodeBase* hit = PickFlat(world, c.at.x, c.at.y, point, texCoord);
        ASSERT_EQ(hit != nullptr, c.hit);
        if (!c.hit)
            continue;
        EXPECT_NEAR(point.x, c.point.x, 1e-5f);
        EXPECT_NEAR(point.y, c.point.y, 1e-5f);
        EXPECT_EQ(point.z, 0.0f);
        if (c.texCoord.x != kUnchecked) {
            EXPECT_NEAR(texCoord.x, c.texCoord.x, 1e-5f);
            EXPECT_NEAR(texCoord.y, c.texCoord.y, 1e-5f);
        }
    }
}

// Four prototypes, each 500 Transform2Ds around the one before: a rectangle about 2,000 levels down, near
// the deepest scene the depth bound allows, is picked where it lies.
TEST(FlatPickTest, ARectangleAtTheDepthTheBoundAllowsIsPicked) {
    const auto nest = [](const std::string& inside) {
        std::string text;
        for (int level = 0; level < 500; ++level)
            text += "Transform2D { children [ ";
        text += inside;
        for (int level = 0; level < 500; ++level)
            text += " ] }";
        return text;
    };
    std::string body = "PROTO Q0 [] { " + nest("Shape { geometry Rectangle2D {} }") + " }\n";
    for (int i = 1; i < 4; ++i)
        body += "PROTO Q" + std::to_string(i) + " [] { " + nest("Q" + std::to_string(i - 1) + " {}") + " }\n";
    picktest::PickWorld world(body + "DEF N Group { children Q3 {} }\n");
    ASSERT_GT(world.env.Node("N")->GetHeight(), 2000);
    Vec3<float> point;
    Vec2<float> texCoord;
    ASSERT_NE(PickFlat(world, 0.25f, -0.25f, point, texCoord), nullptr);
    ExpectNear2({point.x, point.y}, {0.25f, -0.25f});
    EXPECT_EQ(PickFlat(world, 1.5f, 0, point, texCoord), nullptr);
}

TEST(FlatPickTest, AFormsChildrenArePickedWhereItsLayoutPlacesThem) {
    // "AL" moves B's left edge onto the form's (x = -5), so B covers -5 to -3; A stays on the origin.
    picktest::PickWorld world("DEF N Form { size 10 10 groups [ 1 -1 2 -1 ] groupsIndex [ 0 2 -1 ] "
                              "constraints [ \"AL\" ] children [ Shape { geometry DEF A Rectangle2D { } } "
                              "Shape { geometry DEF B Rectangle2D { } } ] }\n");
    auto& form = static_cast<core::Form&>(*world.env.Node("N"));
    Vec3<float> point;
    Vec2<float> texCoord;
    // Not yet laid out by a drawing or cache walk: nothing to pick.
    EXPECT_EQ(PickFlat(world, 0, 0, point, texCoord), nullptr);
    form.SetRenderCache(std::make_unique<core::FormRenderCache>());
    form.UpdateBounds();
    ASSERT_NE(form.PrepareLayout(), nullptr);
    EXPECT_EQ(PickFlat(world, -4.5f, 0.5f, point, texCoord), world.env.Node("B"));
    ExpectNear2({point.x, point.y}, {-0.5f, 0.5f});
    EXPECT_EQ(PickFlat(world, 0.5f, 0, point, texCoord), world.env.Node("A"));
    EXPECT_EQ(PickFlat(world, -2.5f, 0, point, texCoord), nullptr);
}

struct OrderCase {
    const char* group;
    const char* expected;
};

// Two unit rectangles overlap at the origin: the one drawn last is on top and wins.
TEST(FlatPickTest, TopmostChildWinsInEveryGroupOrder) {
    const OrderCase cases[] = {
        {"Group { children [ Shape { geometry DEF A Rectangle2D {} } Shape { geometry DEF B Rectangle2D {} } ] }",
         "B"},
        {"CADLayer { children [ Shape { geometry DEF A Rectangle2D {} } Shape { geometry DEF B Rectangle2D {} } ] }",
         "B"},
        {"OrderedGroup { order [ 1 0 ] children [ Shape { geometry DEF A Rectangle2D {} } "
         "Shape { geometry DEF B Rectangle2D {} } ] }",
         "A"},
        // A hidden child never hides the one below it.
        {"CADLayer { visible [ TRUE FALSE ] children [ Shape { geometry DEF A Rectangle2D {} } "
         "Shape { geometry DEF B Rectangle2D {} } ] }",
         "A"},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.group);
        picktest::PickWorld world(std::string("DEF N ") + c.group + "\n");
        Vec3<float> point;
        Vec2<float> texCoord;
        EXPECT_EQ(PickFlat(world, 0, 0, point, texCoord), world.env.Node(c.expected));
    }
}

TEST(FlatPickTest, LastChildFirstStopsAtTheFirstHit) {
    // The earlier child is a CADLayer, which would overwrite a hit were it walked at all.
    picktest::PickWorld world("DEF N Group { children [ CADLayer { children Shape { geometry DEF A Rectangle2D {} } } "
                              "Shape { geometry DEF B Rectangle2D { size 1 1 } } ] }\n");
    Vec3<float> point;
    Vec2<float> texCoord;
    EXPECT_EQ(PickFlat(world, 0, 0, point, texCoord), world.env.Node("B"));
    // Beside the later child the walk goes on to the earlier one.
    EXPECT_EQ(PickFlat(world, 0.8f, 0, point, texCoord), world.env.Node("A"));
}

struct LayerCase {
    Vec2<float> at;
    bool hit;
    // Empty when the hit is the upper layer's background.
    const char* geometry;
};

// Over a wide layer lies a small one with a background; the wide one is unbounded across.
TEST(FlatPickTest, LayersClipToTheirSizeAndABackgroundHidesWhatLiesBelow) {
    picktest::PickWorld world("DEF N Group { children [ "
                              "Layer2D { size -1 1 children Shape { geometry DEF W Rectangle2D { size 100 1 } } } "
                              "Layer2D { size 0.5 0.5 background Background2D {} } ] }\n");
    const LayerCase cases[] = {
        {{0, 0}, true, ""},
        {{0.2f, -0.2f}, true, ""},
        {{20, 0.1f}, true, "W"},
        {{-0.3f, 0}, true, "W"},
        {{0, 0.6f}, false, ""},
    };
    for (const LayerCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << " " << c.at.y);
        Vec3<float> point;
        Vec2<float> texCoord;
        NodeBase* geometry = PickFlat(world, c.at.x, c.at.y, point, texCoord);
        EXPECT_EQ(world.intersector->GetVisitor2D().hit, c.hit);
        EXPECT_EQ(geometry, *c.geometry ? world.env.Node(c.geometry) : nullptr);
    }
}

// Drawn, a Layer2D spans its content from -1 to 1 along the longer side of its pixels across the extent
// it covers: the pick measures the point the same way.
TEST(FlatPickTest, ALayer2DMeasuresItsChildrenAsItWasDrawn) {
    struct Case {
        const char* what;
        Vec2<float> size;
        int pixelWidth, pixelHeight;
        Vec2<float> at;
        bool hit;
    };
    const Case cases[] = {
        {"square, content in outer units", {2, 2}, 100, 100, {0.6f, 0}, true},
        {"square, beside the rectangle", {2, 2}, 100, 100, {0.3f, 0}, false},
        {"square, y as x", {2, 2}, 100, 100, {0, 0.25f}, true},
        {"twice as wide as high: y spans half", {2, 2}, 200, 100, {0, 0.5f}, true},
        {"twice as wide as high, beside", {2, 2}, 200, 100, {0, 0.25f}, false},
        {"twice as wide as high: x as drawn", {2, 2}, 200, 100, {0.6f, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string size = std::to_string(c.size.x) + " " + std::to_string(c.size.y);
        picktest::PickWorld world("DEF N Group { children DEF L Layer2D { size " + size + " children [ "
                                  "Transform2D { translation 0.6 0 children Shape { geometry DEF X Rectangle2D { size 0.2 0.2 } } } "
                                  "Transform2D { translation 0 0.25 children Shape { geometry DEF Y Rectangle2D { size 0.2 0.2 } } } ] } }\n");
        auto cache = std::make_unique<core::Layer2DRenderCache>();
        cache->extentX = c.size.x;
        cache->extentY = c.size.y;
        cache->pixelWidth = c.pixelWidth;
        cache->pixelHeight = c.pixelHeight;
        dynamic_cast<core::Layer2D&>(*world.env.Node("L")).SetRenderCache(std::move(cache));
        Vec3<float> point;
        Vec2<float> texCoord;
        EXPECT_EQ(PickFlat(world, c.at.x, c.at.y, point, texCoord) != nullptr, c.hit);
    }
}

// A touch sensor in a flat scene picks again as it is dragged: it hears where the pointer is while over
// its group, and that the pointer left when it does.
TEST(FlatPickTest, ADraggedTouchSensorInAFlatSceneFollowsThePointerOnAndOffItsGroup) {
    picktest::PickWorld world("DEF L Layer2D { size 2 2 children Group { children [ DEF T TouchSensor {} "
                              "Shape { geometry Rectangle2D { size 1 1 } } ] } }\n");
    world.intersector->SetPointerScene(dynamic_cast<core::Layer2D&>(*world.env.Node("L")).GetScene());
    auto& touch = dynamic_cast<core::TouchSensorBase&>(*world.env.Node("T"));
    EXPECT_TRUE(world.intersector->ProcessPointer(0.1f, 0, 1.0f, true, false));
    EXPECT_TRUE(touch.GetIsActiveField().GetValue());
    world.intersector->ProcessPointer(0.2f, 0.1f, 1.0f, true, false);
    EXPECT_TRUE(touch.GetIsOverField().GetValue());
    runtimetest::ExpectNear(touch.GetHitPointChangedField().GetValue(), {0.4f, 0.2f, 0});
    world.intersector->ProcessPointer(0.9f, 0, 1.0f, true, false);
    EXPECT_FALSE(touch.GetIsOverField().GetValue());
    world.intersector->ProcessPointer(-0.1f, 0, 1.0f, true, false);
    EXPECT_TRUE(touch.GetIsOverField().GetValue());
    runtimetest::ExpectNear(touch.GetHitPointChangedField().GetValue(), {-0.2f, 0, 0});
    world.intersector->ProcessPointer(-0.1f, 0, 1.0f, false, false);
    EXPECT_FALSE(touch.GetIsActiveField().GetValue());
}

// A 2D layer of size 2 x 2 measures its children in twice the outer units; the sensor group is translated.
struct FlatDrag : ::testing::Test {
    picktest::PickWorld world{"DEF L Layer2D { size 2 2 children Transform2D { translation 0.5 0 children [ "
                              "DEF S PlaneSensor2D { maxPosition -1 -1 } Shape { geometry Rectangle2D { size 1 1 } } ] } }\n"};
    core::Layer2D& Layer() { return dynamic_cast<core::Layer2D&>(*world.env.Node("L")); }
    core::PlaneSensor2D& Sensor() { return dynamic_cast<core::PlaneSensor2D&>(*world.env.Node("S")); }
    bool Pointer(float x, float y, bool down) { return world.intersector->ProcessPointer(x, y, 1.0f, down, !down); }
};

TEST_F(FlatDrag, PlaneSensor2DTracksThePointerInsideAndOutsideItsLayer) {
    core::SceneBase* scene = Layer().GetScene();
    ASSERT_NE(scene, nullptr);
    ASSERT_FALSE(scene->IsNavigable());
    world.intersector->SetPointerScene(scene);

    // (0.1, 0) is (0.2, 0) in the layer and (-0.3, 0) in the sensor's group.
    EXPECT_TRUE(Pointer(0.1f, 0, true));
    EXPECT_TRUE(Sensor().GetIsActiveField().GetValue());
    ExpectNear2(Sensor().GetTrackPointChangedField().GetValue(), {-0.3f, 0});

    Pointer(0.3f, 0.1f, true);
    ExpectNear2(Sensor().translation_changed.GetValue(), {0.4f, 0.2f});
    // Far outside the layer the drag still follows.
    Pointer(2.1f, 0, true);
    ExpectNear2(Sensor().translation_changed.GetValue(), {4.0f, 0});

    Pointer(2.1f, 0, false);
    EXPECT_FALSE(Sensor().GetIsActiveField().GetValue());
}

TEST_F(FlatDrag, PressOutsideTheLayerOrBesideTheShapeActivatesNothing) {
    world.intersector->SetPointerScene(Layer().GetScene());
    for (const Vec2<float>& at : {Vec2<float>(1.2f, 0), Vec2<float>(-0.2f, 0)}) {
        EXPECT_FALSE(Pointer(at.x, at.y, true));
        EXPECT_FALSE(Sensor().GetIsActiveField().GetValue());
        Pointer(at.x, at.y, false);
    }
}

TEST(FlatPickTest, DiscSensorTurnsAboutTheOriginOfItsLayer) {
    picktest::PickWorld world("DEF L Layer2D { size 2 2 children [ DEF D DiscSensor { minAngle -7 maxAngle 7 } "
                              "Shape { geometry Disk2D { outerRadius 2 } } ] }\n");
    world.intersector->SetPointerScene(dynamic_cast<core::Layer2D&>(*world.env.Node("L")).GetScene());
    auto& disc = dynamic_cast<core::DiscSensor&>(*world.env.Node("D"));
    EXPECT_TRUE(world.intersector->ProcessPointer(0.25f, 0, 1.0f, true, false));
    EXPECT_TRUE(disc.GetIsActiveField().GetValue());
    world.intersector->ProcessPointer(0, 0.25f, 1.0f, true, false);
    EXPECT_NEAR(disc.rotation_changed.GetValue(), 1.5707963f, 1e-4f);
    ExpectNear2(disc.GetTrackPointChangedField().GetValue(), {0, 0.5f});
}

} // namespace
