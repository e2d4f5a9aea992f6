#include "../../../core/fields/EventProbe.h"
#include "../GeometryTestEnv.h"

#include "core/fields/MFDouble.h"
#include "core/fields/SF.h"
#include "core/math/Rotation4.h"
#include "core/math/Vec2.h"
#include "core/math/Vec3.h"
#include "core/nodefields/SFGenericNode.h"
#include "nodes/geometry/Coordinate.h"
#include "nodes/geometry/nurbs/NurbsOrientationInterpolator.h"
#include "nodes/geometry/nurbs/NurbsPositionInterpolator.h"
#include "nodes/geometry/nurbs/NurbsSurfaceInterpolator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace core;
using namespace core::geometry_test;

namespace {

void ExpectNear(const Vec3<float>& actual, const Vec3<float>& expected) {
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(actual[axis], expected[axis], 1e-5f) << "axis " << axis;
}

// Gives the node's control-point field a Coordinate with these points.
void GivePoints(GeometryTestEnv& env, NodeBase& node, const char* field, std::vector<Vec3<float>> points) {
    SPtr<Coordinate> coordinate = env.Make<Coordinate>("Coordinate");
    coordinate->point.GetValue() = std::move(points);
    SFGenericNode holder(nullptr);
    holder.SetNode(coordinate.Get());
    GeometryTestEnv::Set(node, field, holder);
}

template <class T> void SetValue(NodeBase& node, const char* field, T value) {
    SF<T> holder(value);
    GeometryTestEnv::Set(node, field, holder);
}

void SetList(NodeBase& node, const char* field, std::vector<double> values) {
    MFDouble holder(values);
    GeometryTestEnv::Set(node, field, holder);
}

struct PositionRow {
    std::vector<double> weights;
    float fraction;
    Vec3<float> expected;
};

TEST(NurbsInterpolatorsTest, PositionsFollowTheWeightedCurveAndStayOnIt) {
    const std::vector<PositionRow> rows = {
        {{}, 0.25f, {0.5f, 0, 0}},
        {{}, 0.0f, {0, 0, 0}},
        {{}, 1.0f, {2, 0, 0}},
        // Outside the knots the curve's ends are held, never the origin.
        {{}, 1.5f, {2, 0, 0}},
        {{}, -0.5f, {0, 0, 0}},
        {{1, 3}, 0.5f, {1.5f, 0, 0}},
        {{3}, 0.5f, {0.5f, 0, 0}},
        {{1, 3, 100}, 0.5f, {1.5f, 0, 0}},
    };
    GeometryTestEnv env;
    for (const PositionRow& row : rows) {
        SCOPED_TRACE(row.fraction);
        SPtr<NurbsPositionInterpolator> node =
            env.Make<NurbsPositionInterpolator>("NurbsPositionInterpolator");
        GivePoints(env, *node, "controlPoints", {{0, 0, 0}, {2, 0, 0}});
        SetValue(*node, "order", 2);
        SetList(*node, "weight", row.weights);
        test::EventProbe& probe = test::Probe(node->value_changed);
        SetValue(*node, "set_fraction", row.fraction);
        EXPECT_EQ(probe.events, 1);
        ExpectNear(node->value_changed.GetValue(), row.expected);
    }
}

// Order 1 steps from point to point; an order above the number of points still has its knots
// (n = 2, k = 3 gives 0 0 0 1 1) and is evaluated over them.
TEST(NurbsInterpolatorsTest, OrderOneAndOrdersAboveThePointsAreEvaluated) {
    const struct {
        int order;
        float fraction;
        Vec3<float> expected;
    } rows[] = {
        {1, 0.25f, {0, 0, 0}}, {1, 0.75f, {2, 0, 0}}, {1, 1.0f, {2, 0, 0}},
        {3, 0.5f, {1.5f, 0, 0}}, {3, 0.0f, {1, 0, 0}},
    };
    GeometryTestEnv env;
    env.EnableContentMessages();
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "order " << row.order << " at " << row.fraction);
        SPtr<NurbsPositionInterpolator> node =
            env.Make<NurbsPositionInterpolator>("NurbsPositionInterpolator");
        GivePoints(env, *node, "controlPoints", {{0, 0, 0}, {2, 0, 0}});
        SetValue(*node, "order", row.order);
        test::EventProbe& probe = test::Probe(node->value_changed);
        SetValue(*node, "set_fraction", row.fraction);
        EXPECT_EQ(probe.events, 1);
        ExpectNear(node->value_changed.GetValue(), row.expected);
    }
    EXPECT_EQ(env.registry.GetLogText().find("order"), std::string::npos) << env.registry.GetLogText();
}

TEST(NurbsInterpolatorsTest, DefaultKnotsFollowThePointsAndTheOrder) {
    GeometryTestEnv env;
    SPtr<NurbsPositionInterpolator> node = env.Make<NurbsPositionInterpolator>("NurbsPositionInterpolator");
    GivePoints(env, *node, "controlPoints", {{0, 0, 0}, {2, 0, 0}});
    SetValue(*node, "order", 2);
    SetValue(*node, "set_fraction", 0.5f);
    ExpectNear(node->value_changed.GetValue(), {1, 0, 0});
    GivePoints(env, *node, "controlPoints", {{0, 0, 0}, {1, 2, 0}, {2, 0, 0}, {4, 0, 0}});
    SetValue(*node, "order", 3);
    SetValue(*node, "set_fraction", 1.0f);
    ExpectNear(node->value_changed.GetValue(), {4, 0, 0});
    SetValue(*node, "set_fraction", 0.5f);
    ExpectNear(node->value_changed.GetValue(), {1.5f, 1, 0});
    // Given knots win; once emptied, the defaults are back.
    SetList(*node, "knot", {0, 0, 0, 1, 1, 1, 1});
    SetValue(*node, "set_fraction", 0.5f);
    const Vec3<float> withKnots = node->value_changed.GetValue();
    EXPECT_GT((withKnots - Vec3<float>(1.5f, 1, 0)).Length(), 0.1f);
    SetList(*node, "knot", {});
    SetValue(*node, "set_fraction", 0.5f);
    ExpectNear(node->value_changed.GetValue(), {1.5f, 1, 0});
}

struct OrientationRow {
    const char* what;
    std::vector<Vec3<float>> points;
    float fraction;
    Rotation4<float> expected;
};

TEST(NurbsInterpolatorsTest, OrientationsTurnMinusZIntoTheCurveDirection) {
    const float kHalfPi = 1.5707964f;
    const std::vector<OrientationRow> rows = {
        {"along x", {{0, 0, 0}, {4, 0, 0}}, 0.5f, {0, -1, 0, kHalfPi}},
        {"along minus z", {{0, 0, 0}, {0, 0, -4}}, 0.5f, {0, 1, 0, 0}},
        {"no direction", {{1, 1, 1}, {1, 1, 1}}, 0.5f, {0, 1, 0, 0}},
        // At the ends both samples stay on the curve, so the origin plays no part.
        {"start", {{0, 1, 0}, {4, 1, 0}}, 0.0f, {0, -1, 0, kHalfPi}},
        {"end", {{0, 1, 0}, {4, 1, 0}}, 1.0f, {0, -1, 0, kHalfPi}},
        {"past the end", {{0, 1, 0}, {4, 1, 0}}, 3.0f, {0, -1, 0, kHalfPi}},
    };
    GeometryTestEnv env;
    for (const OrientationRow& row : rows) {
        SCOPED_TRACE(row.what);
        SPtr<NurbsOrientationInterpolator> node =
            env.Make<NurbsOrientationInterpolator>("NurbsOrientationInterpolator");
        GivePoints(env, *node, "controlPoints", row.points);
        SetValue(*node, "order", 2);
        SetValue(*node, "set_fraction", row.fraction);
        const Rotation4<float> result = node->value_changed.GetValue();
        ExpectNear(result.Axis(), row.expected.Axis());
        EXPECT_NEAR(result.angle, row.expected.angle, 1e-4f);
    }
}

struct BadCurveRow {
    const char* what;
    std::vector<Vec3<float>> points; // none: no coordinate node at all
    int order;
    std::vector<double> knots;
    const char* message;
};

TEST(NurbsInterpolatorsTest, CurvesThatCannotBeEvaluatedSendNothingAndSayWhyOnce) {
    const std::vector<BadCurveRow> rows = {
        {"no coordinate node", {}, 2, {}, "no control points"},
        {"order below 1", {{0, 0, 0}, {1, 0, 0}}, 0, {}, "order 0 is below 1"},
        {"order far above the points",
         {{0, 0, 0}, {1, 0, 0}},
         1000000,
         {},
         "order 1000000 is above both the number of control points (2) and 1024"},
        {"short knots", {{0, 0, 0}, {1, 0, 0}}, 2, {0, 0, 1}, "knot has 3 values, 4 are needed"},
    };
    for (const char* name : {"NurbsPositionInterpolator", "NurbsOrientationInterpolator"}) {
        for (const BadCurveRow& row : rows) {
            SCOPED_TRACE(std::string(name) + ": " + row.what);
            GeometryTestEnv env;
            env.EnableContentMessages();
            SPtr<NodeBase> node = env.Make(name);
            if (!row.points.empty())
                GivePoints(env, *node, "controlPoints", row.points);
            SetValue(*node, "order", row.order);
            SetList(*node, "knot", row.knots);
            NodeField* output = node->GetField(node->GetFieldIndex("value_changed"));
            test::EventProbe& probe = test::Probe(*output);
            SetValue(*node, "set_fraction", 0.5f);
            SetValue(*node, "set_fraction", 0.6f);
            EXPECT_EQ(probe.events, 0);
            const std::string log = env.registry.GetLogText();
            const std::string expected = std::string(name) + ": " + row.message + "; nothing is sent";
            EXPECT_NE(log.find(expected), std::string::npos) << log;
            EXPECT_EQ(log.find(expected), log.rfind(expected)) << "logged once";
        }
    }
}

struct SurfaceRow {
    Vec2<float> fraction;
    Vec3<float> position;
    Vec3<float> normal;
    std::vector<double> knots = {}; // both directions; none: the default knots
    std::vector<Vec3<float>> extraPoints = {};
};

TEST(NurbsInterpolatorsTest, SurfacePointsAndNormals) {
    const std::vector<SurfaceRow> rows = {
        {{0.5f, 0.5f}, {0.5f, 0.5f, 0}, {0, 0, 1}},
        // Steps taken backwards at the far edges keep the normal's side.
        {{1, 1}, {1, 1, 0}, {0, 0, 1}},
        {{1, 0.5f}, {1, 0.5f, 0}, {0, 0, 1}},
        {{0.5f, 1}, {0.5f, 1, 0}, {0, 0, 1}},
        {{-1, 2}, {0, 1, 0}, {0, 0, 1}},
        // The parameter range reaches down to 0 whatever the knots: a fraction before the first knot
        // lies outside the surface.
        {{0.25f, 0.25f}, {0, 0, 0}, {0, 0, 0}, {0.5, 0.5, 1, 1}},
        {{0.75f, 0.75f}, {0.5f, 0.5f, 0}, {0, 0, 1}, {0.5, 0.5, 1, 1}},
        // Points beyond uDimension x vDimension are not part of the net.
        {{0.5f, 0.5f}, {0.5f, 0.5f, 0}, {0, 0, 1}, {}, {{9, 9, 9}}},
    };
    GeometryTestEnv env;
    for (const SurfaceRow& row : rows) {
        SCOPED_TRACE(testing::Message() << row.fraction.x << " " << row.fraction.y << " with "
                                        << row.knots.size() << " knots");
        SPtr<NurbsSurfaceInterpolator> node = env.Make<NurbsSurfaceInterpolator>("NurbsSurfaceInterpolator");
        std::vector<Vec3<float>> points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
        points.insert(points.end(), row.extraPoints.begin(), row.extraPoints.end());
        GivePoints(env, *node, "controlPoint", points);
        for (const char* field : {"uDimension", "vDimension", "uOrder", "vOrder"})
            SetValue(*node, field, 2);
        SetList(*node, "uKnot", row.knots);
        SetList(*node, "vKnot", row.knots);
        SetValue(*node, "set_fraction", row.fraction);
        ExpectNear(node->position_changed.GetValue(), row.position);
        ExpectNear(node->normal_changed.GetValue(), row.normal);
    }
}

struct BadSurfaceRow {
    const char* what;
    bool points;
    int uDimension;
    int uOrder;
    std::vector<double> uKnot;
    const char* message;
};

TEST(NurbsInterpolatorsTest, SurfacesThatCannotBeEvaluatedSendNothing) {
    const std::vector<BadSurfaceRow> rows = {
        {"no coordinate node", false, 2, 2, {}, "no control points"},
        {"net larger than the points",
         true,
         3,
         2,
         {},
         "uDimension 3 and vDimension 2 do not match the 4 control points"},
        {"negative dimensions",
         true,
         -2,
         2,
         {},
         "uDimension -2 and vDimension 2 do not match the 4 control points"},
        {"order below 1", true, 2, 0, {}, "order 0 is below 1"},
        {"short knots", true, 2, 2, {0, 1}, "uKnot has 2 values, 4 are needed"},
    };
    for (const BadSurfaceRow& row : rows) {
        SCOPED_TRACE(row.what);
        GeometryTestEnv env;
        env.EnableContentMessages();
        SPtr<NurbsSurfaceInterpolator> node = env.Make<NurbsSurfaceInterpolator>("NurbsSurfaceInterpolator");
        if (row.points)
            GivePoints(env, *node, "controlPoint", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
        SetValue(*node, "uDimension", row.uDimension);
        SetValue(*node, "vDimension", 2);
        SetValue(*node, "uOrder", row.uOrder);
        SetValue(*node, "vOrder", 2);
        SetList(*node, "uKnot", row.uKnot);
        test::EventProbe& fraction = test::Probe(node->set_fraction);
        test::EventProbe& position = test::Probe(node->position_changed);
        test::EventProbe& normal = test::Probe(node->normal_changed);
        SetValue(*node, "set_fraction", Vec2<float>(0.5f, 0.5f));
        EXPECT_EQ(fraction.events, 1);
        EXPECT_EQ(position.events + normal.events, 0);
        EXPECT_NE(env.registry.GetLogText().find(std::string("NurbsSurfaceInterpolator: ") + row.message),
                  std::string::npos)
            << env.registry.GetLogText();
    }
}

} // namespace
