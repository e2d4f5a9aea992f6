/*
 * Checks the bounding box that Transform2D computes from its children and its planar transform
 * fields. Fields are set by name, UpdateBounds is called to recompute, and only then are size and
 * centre read back. One test runs a table of transforms over a single child; the other follows one
 * node through successive changes and also checks what UpdateBounds returns.
 */
#include "BoxChild.h"
#include "ViewpointLayerTestEnv.h"

#include "core/fields/SF.h"
#include "core/math/Vec2.h"
#include "nodes/structure/Transform2D.h"

#include <gtest/gtest.h>

#include <numbers>
#include <vector>

using namespace core;
using namespace core::layout_test;
using namespace core::viewpoint_layer_test;

namespace {

// The tolerance absorbs rounding from sines and cosines, where a quarter turn does not give an
// exact zero.
void ExpectNear(const Vec3<float>& actual, const Vec3<float>& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

TEST(Transform2DTest, BoxIsTheChildrenBoxesCarriedThroughThePlanarMatrix) {
    // childSize describes a box centred on the origin, while size and boxCenter are what the node
    // should report after the transform.
    struct Row {
        const char* what;
        Vec2<float> translation;
        Vec2<float> center;
        float rotationAngle;
        Vec2<float> scale;
        float scaleOrientation;
        Vec3<float> childSize;
        Vec3<float> size;
        Vec3<float> boxCenter;
    };
    const float quarter = std::numbers::pi_v<float> / 2;
    // Scaling about a centre: the child spans x from -1 to 1, and doubling distances from x = 1
    // gives -3 to 1, hence width 4 and centre -1. Turning about a centre: the origin lies at (-1,
    // 0) from the centre, turns to (0, -1), becomes (1, -1) when the centre is added back, and
    // (11, -1) after the translation.
    const std::vector<Row> rows = {
        {"defaults", {0, 0}, {0, 0}, 0, {1, 1}, 0, {2, 3, 0}, {2, 3, 0}, {0, 0, 0}},
        {"translation", {10, 0}, {0, 0}, 0, {1, 1}, 0, {2, 2, 0}, {2, 2, 0}, {10, 0, 0}},
        {"quarter turn", {0, 0}, {0, 0}, quarter, {1, 1}, 0, {4, 2, 0}, {2, 4, 0}, {0, 0, 0}},
        {"scale about a centre", {0, 0}, {1, 0}, 0, {2, 1}, 0, {2, 2, 0}, {4, 2, 0}, {-1, 0, 0}},
        // Turned about its centre, then moved: the steps apply from the centre outwards.
        {"turn about a centre", {10, 0}, {1, 0}, quarter, {1, 1}, 0, {2, 2, 0}, {2, 2, 0}, {11, -1, 0}},
        // A turned scale orientation makes the x scale act along y.
        {"scale orientation", {0, 0}, {0, 0}, 0, {2, 1}, quarter, {4, 2, 0}, {4, 4, 0}, {0, 0, 0}},
        // A child squeezed to nothing still places the box where it lands.
        {"scaled to nothing", {10, 0}, {0, 0}, 0, {0, 0}, 0, {2, 2, 0}, {0, 0, 0}, {10, 0, 0}},
    };
    ViewpointLayerTestEnv env;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A new node for each row, so no field value carries over from the previous one.
        SPtr<Transform2D> node = env.Make<Transform2D>("Transform2D");
        SPtr<BoxChild> child(new BoxChild(env.world.Get(), row.childSize));
        SetNodes(*node, "children", {child.Get()});
        SF<Vec2<float>> translation(row.translation);
        SF<Vec2<float>> center(row.center);
        SF<float> angle(row.rotationAngle);
        SF<Vec2<float>> scale(row.scale);
        SF<float> orientation(row.scaleOrientation);
        ViewpointLayerTestEnv::Set(*node, "translation", translation);
        ViewpointLayerTestEnv::Set(*node, "center", center);
        ViewpointLayerTestEnv::Set(*node, "rotationAngle", angle);
        ViewpointLayerTestEnv::Set(*node, "scale", scale);
        ViewpointLayerTestEnv::Set(*node, "scaleOrientation", orientation);
        EXPECT_TRUE(node->UpdateBounds());
        Vec3<float> size;
        Vec3<float> boxCenter;
        node->GetBBoxSize(size);
        node->GetBBoxCenter(boxCenter);
        ExpectNear(size, row.size);
        ExpectNear(boxCenter, row.boxCenter);
    }
}

TEST(Transform2DTest, ChildrenWithoutBoxesLeaveTheBoxEmptyAndEventsRecomputeIt) {
    ViewpointLayerTestEnv env;
    SPtr<Transform2D> node = env.Make<Transform2D>("Transform2D");
    SPtr<BoxChild> sensor(new BoxChild(env.world.Get(), Vec3<float>()));
    SetNodes(*node, "children", {sensor.Get()});
    node->UpdateBounds();
    // Filled with a wrong value first, so a getter that leaves its argument untouched fails the
    // check.
    Vec3<float> size(9, 9, 9);
    node->GetBBoxSize(size);
    ExpectNear(size, Vec3<float>());
    // Nothing has changed since the last update, so the second call reports no change.
    EXPECT_FALSE(node->UpdateBounds());

    // A placed box beside the empty one: the sensor does not pull the box towards the origin.
    SPtr<BoxChild> box(new BoxChild(env.world.Get(), Vec3<float>(2, 2, 0), Vec3<float>(5, 5, 0)));
    // Added beside the sensor, not in its place. The box spans 4 to 6 on x and y; if the sensor
    // counted as a point at the origin, the size would be 6 instead of 2.
    SetNodes(*node, "addChildren", {box.Get()});
    node->UpdateBounds();
    node->GetBBoxSize(size);
    ExpectNear(size, Vec3<float>(2, 2, 0));

    SF<Vec2<float>> translation(Vec2<float>(1, -1));
    ViewpointLayerTestEnv::Set(*node, "translation", translation);
    // The translation event alone must cause a recomputation: the centre (5, 5) moved by (1, -1)
    // gives (6, 4).
    EXPECT_TRUE(node->UpdateBounds());
    Vec3<float> center;
    node->GetBBoxCenter(center);
    ExpectNear(center, Vec3<float>(6, 4, 0));
}

} // namespace
