/*
 * Checks the values that the spline interpolators give for scalars and for 2D and 3D positions.
 * Each case sets the keys, values and optional velocities, then `At` sends one fraction and reads
 * the result back as rounded text. The expected numbers rest on cubic Hermite segments: halfway
 * along one, the value is the mean of its ends plus an eighth of the start tangent less the end
 * tangent.
 */
#include "../interaction/InteractionTestEnv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace core;
using namespace core::interaction_test;

namespace {

using Env = InteractionTestEnv;

struct Row {
    std::vector<float> key;
    std::vector<float> value;
    std::vector<float> velocity;
    bool closed;
    bool normalize;
    float f;
    const char* out;
};

// The fraction must go in before the read, since changed fields are taken up by a fraction and not
// by a read.
std::string At(NodeBase& node, float f) {
    Env::Put(node, "set_fraction", f);
    return Env::Read(node, "value_changed");
}

TEST(SplineInterpolatorsTest, ScalarSplinesFollowTheirTangentRules) {
    Env env;
    // In the first row 0.5 is a third of the way from key 0.25 to 1. The inner tangent (3 - 0) / 2
    // = 1.5 is scaled by 2 * 0.25 / (0.25 + 0.75) to 0.75, and the end tangent is 0. That gives
    // 20/27 * 1 + 7/27 * 3 + 4/27 * 0.75 = 1.6296.
    const std::vector<Row> rows = {
        {{0, 0.25f, 1}, {0, 1, 3}, {}, false, false, 0.5f, "1.6296"},
        {{0, 0.25f, 1}, {0, 1, 3}, {}, false, false, 0.25f, "1"},
        {{0, 0.25f, 0.5f, 1}, {0, 1, 2, 0}, {}, true, false, 0.125f, "0.2917"},
        {{0, 0.25f, 0.5f, 1}, {0, 1, 2, 0}, {}, false, false, 0.125f, "0.375"},
        {{0, 0.5f, 1}, {0, 1, 0}, {4, 4}, false, false, 0.25f, "1"},        // two end velocities, unscaled
        {{0, 0.5f, 1}, {0, 1, 3}, {1, 1, 1}, false, false, 0.75f, "2.125"}, // one velocity per key
        {{0, 0.5f, 1}, {0, 1, 3}, {1, 1, 1}, false, true, 0.75f, "2.1875"}, // ... at the mean segment length
        {{0, 0.5f, 1}, {0, 1, 3}, {}, false, false, 1, "3"},
        {{0, 0.5f, 1}, {0, 1, 3}, {}, false, false, 7, "3"},
        {{0, 0.5f, 1}, {0, 1, 3}, {}, false, false, -7, "0"},
        {{0.5f}, {4, 1, 3}, {}, false, false, 0.9f, "4"},
        {{}, {4, 1, 3}, {}, false, false, 0.9f, "0"},
        // Three equal keys in a row leave no interval to scale their tangent by; the value stays finite.
        {{0, 0.5f, 0.5f, 0.5f, 1}, {0, 1, 5, 2, 3}, {}, false, false, 0.75f, "2.5"},
        {{0, 0.5f, 0.5f, 0.5f, 1}, {0, 1, 5, 2, 3}, {}, false, false, 0.25f, "0.5"},
    };
    for (const Row& row : rows) {
        // A new node for each row, so no field carries over from the row before.
        auto node = env.Make("SplineScalarInterpolator");
        Env::PutList<float>(*node, "key", row.key);
        Env::PutList<float>(*node, "keyValue", row.value);
        Env::PutList<float>(*node, "keyVelocity", row.velocity);
        Env::Put(*node, "closed", row.closed);
        Env::Put(*node, "normalizeVelocity", row.normalize);
        EXPECT_EQ(At(*node, row.f), row.out) << "fraction " << row.f;
    }
}

TEST(SplineInterpolatorsTest, ChangedFieldsTakeEffectAtTheNextFraction) {
    Env env;
    auto node = env.Make("SplineScalarInterpolator");
    Env::PutList<float>(*node, "key", {0, 0.25f, 0.5f, 1});
    EXPECT_EQ(Env::Read(*node, "value_changed"), "0");
    Env::PutList<float>(*node, "keyValue", {0, 1, 2, 0});
    // The new values are there, but without a new fraction the read still gives the earlier 0.
    EXPECT_EQ(Env::Read(*node, "value_changed"), "0");
    EXPECT_EQ(At(*node, 0.125f), "0.375");
    Env::Put(*node, "closed", true);
    // Closing the curve gives the first key a tangent of -0.6667 in place of 0, so 0.5 + (-0.6667
    // - 1) / 8 = 0.2917.
    EXPECT_EQ(At(*node, 0.125f), "0.2917");
    Env::PutList<float>(*node, "keyValue", {0, 2, 4, 0});
    // Doubled values double the result.
    EXPECT_EQ(At(*node, 0.125f), "0.5833");
}

TEST(SplineInterpolatorsTest, PositionSplinesWorkComponentByComponent) {
    Env env;
    auto node = env.Make("SplinePositionInterpolator");
    Env::PutList<float>(*node, "key", {0, 0.25f, 1});
    Env::PutList<Vec3<float>>(*node, "keyValue", {{0, 0, 0}, {1, 2, 0}, {3, 6, 1}});
    EXPECT_EQ(At(*node, 0.5f), "1.6296 3.2593 0.2963");
    auto flat = env.Make("SplinePositionInterpolator2D");
    Env::PutList<float>(*flat, "key", {0, 0.5f, 1});
    Env::PutList<Vec2<float>>(*flat, "keyValue", {{0, 0}, {1, 1}, {3, 3}});
    Env::PutList<Vec2<float>>(*flat, "keyVelocity", {{1, 0}, {1, 0}, {1, 0}});
    Env::Put(*flat, "normalizeVelocity", true);
    // Every velocity gets the mean segment length (about 2.1213) along x.
    EXPECT_EQ(At(*flat, 0.75f), "2.2652 2");
}

} // namespace
