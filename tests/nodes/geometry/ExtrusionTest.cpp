/*
 * Checks an extrusion's bounding box for a table of spines, cross-sections and scales, then which
 * changes reach the box and the render cache. The box is expected to grow around each spine point
 * by the farthest reach of the scaled cross-section in all three directions, so it never depends
 * on orientation. Box rows write the fields directly on a new node; the flag test delivers values
 * with GeometryTestEnv::Set and resets the state between steps.
 */
#include "GeometryTestEnv.h"

#include "core/fields/MF.h"
#include "core/fields/SF.h"
#include "core/math/Rotation4.h"
#include "core/math/Vec2.h"
#include "core/math/Vec3.h"
#include "nodes/geometry/Extrusion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

using namespace core;
using namespace core::geometry_test;

namespace {

struct BoxRow {
    const char* what;
    std::function<void(Extrusion&)> setup;
    Vec3<float> size;
    Vec3<float> centre;
};

// Compares per axis with a small tolerance, because the expected sizes contain a square root.
void ExpectNear(const Vec3<float>& actual, const Vec3<float>& expected) {
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(actual[axis], expected[axis], 1e-5f) << "axis " << axis;
}

TEST(ExtrusionTest, BoxEnclosesTheScaledCrossSectionAtEverySpinePoint) {
    // The corners of the default square cross-section lie at (±1, ±1), so the farthest one is
    // sqrt(2) from the spine.
    const float r = std::sqrt(2.0f);
    const std::vector<Vec3<float>> threePoints = {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}};
    // With default fields the spine runs from y = 0 to y = 1 and the reach adds r at both ends,
    // giving 1 + 2r in height and 2r in width and depth. An empty spine collapses the box to zero.
    const std::vector<BoxRow> rows = {
        {"defaults", [](Extrusion&) {}, {2 * r, 1 + 2 * r, 2 * r}, {0, 0.5f, 0}},
        {"empty spine", [](Extrusion& e) { e.spine.GetValue().clear(); }, {0, 0, 0}, {0, 0, 0}},
        {"empty cross-section",
         [](Extrusion& e) {
             e.crossSection.GetValue().clear();
             // Without a cross-section the reach is zero, and the box is that of the bare spine: 2
             // x 4 with its centre at (1, 2).
             e.spine.GetValue() = {{0, 0, 0}, {2, 4, 0}};
         },
         {2, 4, 0},
         {1, 2, 0}},
        {"one scale for every point",
         [&](Extrusion& e) {
             e.spine.GetValue() = threePoints;
             // The single value applies to all three points, so the reach is 2r: y runs from -2r
             // to 2 + 2r.
             e.scale.GetValue() = {{2, 2}};
         },
         {4 * r, 2 + 4 * r, 4 * r},
         {0, 1, 0}},
        // Points past the end of the list take its last value.
        {"last scale repeats",
         [&](Extrusion& e) {
             e.spine.GetValue() = threePoints;
             // The larger component counts, so the second and third points reach 3r. The lower end
             // comes from the second point at 1 - 3r, below the first point's -r, and the upper
             // end is 2 + 3r: a height of 1 + 6r centred on 1.5.
             e.scale.GetValue() = {{1, 1}, {3, 1}};
         },
         {6 * r, 1 + 6 * r, 6 * r},
         {0, 1.5f, 0}},
        {"empty scale counts as one",
         [](Extrusion& e) { e.scale.GetValue().clear(); },
         {2 * r, 1 + 2 * r, 2 * r},
         {0, 0.5f, 0}},
        {"mirrored scale reaches as far",
         [](Extrusion& e) {
             // The magnitude of the scale counts; taken with its sign, -1 would turn the reach
             // negative and invert the box.
             e.scale.GetValue() = {{-1, -1}};
         },
         {2 * r, 1 + 2 * r, 2 * r},
         {0, 0.5f, 0}},
    };
    GeometryTestEnv env;
    for (const BoxRow& row : rows) {
        SCOPED_TRACE(row.what);
        SPtr<Extrusion> extrusion = env.Make<Extrusion>("Extrusion");
        row.setup(*extrusion);
        // Needs a node that has not computed its box yet, since the setup wrote the fields without
        // marking anything.
        ASSERT_TRUE(extrusion->UpdateBounds());
        Vec3<float> size, centre;
        extrusion->GetBBoxSize(size);
        extrusion->GetBBoxCenter(centre);
        ExpectNear(size, row.size);
        ExpectNear(centre, row.centre);
    }
}

TEST(ExtrusionTest, EachShapeInputSetsItsOwnFlag) {
    GeometryTestEnv env;
    SPtr<Extrusion> extrusion = env.Make<Extrusion>("Extrusion");
    auto* cache = new ExtrusionRenderFlags();
    extrusion->SetRenderCache(std::unique_ptr<ExtrusionRenderFlags>(cache));
    // Uses up the change a new node starts with, so later marks come from the deliveries.
    extrusion->UpdateBounds();
    cache->Clear();

    MF<Vec3<float>> spine(std::vector<Vec3<float>>{{0, 0, 0}, {0, 5, 0}});
    GeometryTestEnv::Set(*extrusion, "set_spine", spine);
    EXPECT_EQ(extrusion->spine.GetValue(), spine.GetValue());
    EXPECT_EQ(extrusion->set_spine.GetValue(), spine.GetValue());
    EXPECT_EQ(cache->spineChanged, 1);
    // A sum of zero shows that none of the other three flags was raised.
    EXPECT_EQ(cache->crossSectionChanged + cache->orientationChanged + cache->scaleChanged, 0);
    EXPECT_TRUE(extrusion->UpdateBounds());
    Vec3<float> before, after;
    extrusion->GetBBoxSize(before);

    cache->Clear();
    MF<Rotation4<float>> turned(std::vector<Rotation4<float>>{{1, 0, 0, 1.5f}});
    GeometryTestEnv::Set(*extrusion, "orientation", turned);
    EXPECT_EQ(cache->orientationChanged, 1);
    // The orientation marks the node and the box is computed again, yet the result must equal the
    // earlier one because the reach already covers any turn.
    EXPECT_TRUE(extrusion->UpdateBounds());
    extrusion->GetBBoxSize(after);
    EXPECT_EQ(before, after);

    // The input fields and the stored fields must behave alike: one delivery raises exactly one of
    // the two flags.
    for (const char* name : {"set_crossSection", "crossSection", "set_scale", "scale"}) {
        cache->Clear();
        MF<Vec2<float>> value(std::vector<Vec2<float>>{{1, 1}});
        GeometryTestEnv::Set(*extrusion, name, value);
        EXPECT_TRUE(extrusion->HasFlag(NodeBase::FlagChanged)) << name;
        EXPECT_EQ(cache->crossSectionChanged + cache->scaleChanged, 1) << name;
    }

    cache->Clear();
    extrusion->UpdateBounds();
    SF<bool> no(false);
    // convex marks the node as changed, while endCap is merely stored. Neither raises one of the
    // four shape flags.
    GeometryTestEnv::Set(*extrusion, "convex", no);
    EXPECT_TRUE(extrusion->HasFlag(NodeBase::FlagChanged));
    // Lowers the node's flag again; otherwise the mark left by convex would hide what endCap does.
    extrusion->UpdateBounds();
    GeometryTestEnv::Set(*extrusion, "endCap", no);
    EXPECT_FALSE(extrusion->HasFlag(NodeBase::FlagChanged));
    EXPECT_FALSE(extrusion->endCap.GetValue());
    EXPECT_EQ(cache->spineChanged + cache->crossSectionChanged + cache->orientationChanged +
                  cache->scaleChanged,
              0);
}

} // namespace
