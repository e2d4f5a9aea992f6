/*
 * Checks how the linear interpolators turn a fraction into a value: scalars, positions, colours,
 * orientations, normals and coordinate groups. Most tests fill key and keyValue, then let an
 * `Evaluator` send fractions and collect the text of each value_changed. The later tests look at
 * reads made before a fraction has come, at a clock feeding an interpolator over a route, and at
 * nodes that are destroyed while routes still start from them. Numbers are compared as printed
 * text, so an expected value such as 0.7071 is a rounded one.
 */
#include "../interaction/InteractionTestEnv.h"

#include "nodes/animation/CoordinateInterpolator.h"
#include "nodes/animation/NormalInterpolator.h"
#include "nodes/interaction/TimeSensor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace core;
using namespace core::interaction_test;

namespace {

using Events = std::vector<std::string>;
using V2 = Vec2<float>;
using V3 = Vec3<float>;
using Env = InteractionTestEnv;

// Sends fractions to an interpolator and gives the value_changed each sent, or "none".
class Evaluator {
public:
    // Keeps a reference to the node, so the node must outlive the evaluator; the tests declare the
    // node first. The label "v" is what gets cut off again when the events are read.
    explicit Evaluator(NodeBase& node) : m_node(node) { m_log.Watch(node, "value_changed", "v"); }
    Events operator()(const std::vector<float>& fractions) {
        Events out;
        for (float f : fractions) {
            Env::Put(m_node, "set_fraction", f);
            // Taking the log after each fraction ties the events to the fraction that caused them.
            const Events sent = m_log.Take();
            // `substr(2)` drops the "v " in front of the value. More than one event for a single
            // fraction becomes "several", which matches no expected value and so fails the test.
            out.push_back(sent.empty() ? "none" : sent.size() == 1 ? sent[0].substr(2) : "several");
        }
        return out;
    }

private:
    NodeBase& m_node;
    ValueLog m_log;
};

TEST(LinearInterpolatorsTest, ScalarKeysWithARepeatedKeyAndOutsideFractions) {
    Env env;
    auto node = env.Make("ScalarInterpolator");
    Evaluator evaluate(*node);
    Env::PutList<float>(*node, "key", {0, 0.5f, 0.5f, 1});
    Env::PutList<float>(*node, "keyValue", {10, 20, 30, 40});
    // At the repeated key 0.5 the first value, 20, is given, while fractions above it start from
    // the second, 30: 0.6 is a fifth of the way from 30 to 40, so 32. Fractions of 2 and -1 are
    // held at the end values.
    EXPECT_EQ(evaluate({0.5f, 0.75f, 0, 2, -1, 0.6f}), (Events{"20", "35", "10", "40", "10", "32"}));
    // Mismatched arrays: the shorter decides.
    Env::PutList<float>(*node, "keyValue", {0, 10});
    // Two values leave just the keys 0 and 0.5 in use. So 0.25 lies halfway, giving 5, and 0.9 is
    // past the last used key, giving 10.
    EXPECT_EQ(evaluate({0.25f, 0.9f}), (Events{"5", "10"}));
    // Every fraction sends, also an unchanged value.
    EXPECT_EQ(evaluate({0.25f, 0.25f}), (Events{"5", "5"}));
}

TEST(LinearInterpolatorsTest, OneKeyGivesItsValueAndNoKeysSendZeroOrNothing) {
    Env env;
    struct Row {
        const char* type;
        const char* empty;
    };
    // With no keys the two position interpolators send a zero value, while the other types in the
    // list send no event at all.
    for (const Row& row : {Row{"PositionInterpolator", "0 0 0"}, Row{"PositionInterpolator2D", "0 0"},
                           Row{"ScalarInterpolator", "none"}, Row{"ColorInterpolator", "none"},
                           Row{"OrientationInterpolator", "none"}, Row{"NormalInterpolator", "none"},
                           Row{"CoordinateInterpolator", "none"}, Row{"CoordinateInterpolator2D", "none"}}) {
        auto node = env.Make(row.type);
        // Stops here if the type name is unknown, since the node is dereferenced on the next line.
        ASSERT_TRUE(node) << row.type;
        Evaluator evaluate(*node);
        EXPECT_EQ(evaluate({0.3f}), Events{row.empty}) << row.type;
    }
    auto position = env.Make("PositionInterpolator");
    Env::PutList<float>(*position, "key", {0.5f});
    // One key and two values: the second value is spare, and the first is given on both sides of
    // the key.
    Env::PutList<V3>(*position, "keyValue", {{1, 2, 3}, {4, 5, 6}});
    Evaluator evaluatePosition(*position);
    EXPECT_EQ(evaluatePosition({0, 0.9f}), (Events{"1 2 3", "1 2 3"}));
}

TEST(LinearInterpolatorsTest, ColoursBlendInHsvTheShortWayRound) {
    Env env;
    auto node = env.Make("ColorInterpolator");
    Evaluator evaluate(*node);
    Env::PutList<float>(*node, "key", {0, 1});
    Env::PutList<Color3<float>>(*node, "keyValue", {{1, 0, 0}, {0, 0, 1}});
    // Red has hue 0 and blue hue 240 degrees. The short way runs backwards through 300, which is
    // magenta at full strength; a blend in RGB would give 0.5 0 0.5.
    EXPECT_EQ(evaluate({0.5f}), Events{"1 0 1"});
    Env::PutList<Color3<float>>(*node, "keyValue", {{0, 0, 0}, {1, 0, 0}});
    // Black to red is halfway in saturation and in value, both 0.5. Red is then 0.5, and green and
    // blue are 0.5 * (1 - 0.5) = 0.25.
    EXPECT_EQ(evaluate({0.5f}), Events{"0.5 0.25 0.25"});
}

TEST(LinearInterpolatorsTest, OrientationsSlerpAndAZeroAxisIsNoRotation) {
    Env env;
    auto node = env.Make("OrientationInterpolator");
    Evaluator evaluate(*node);
    Env::PutList<float>(*node, "key", {0, 1});
    Env::PutList<Rotation4<float>>(*node, "keyValue", {{0, 1, 0, 0}, {0, 1, 0, 3.14159f}});
    EXPECT_EQ(evaluate({0.5f}), Events{"0 1 0 1.5708"});
    Env::PutList<Rotation4<float>>(*node, "keyValue", {{0, 0, 0, 2}, {0, 0, 1, 1}});
    // The zero axis counts as no rotation in the blend, so halfway to 1 radian about z is 0.5. At
    // fraction 0 the key's value comes out as it was written, with its zero axis and angle 2.
    EXPECT_EQ(evaluate({0.5f, 0}), (Events{"0 0 1 0.5", "0 0 0 2"}));
}

TEST(LinearInterpolatorsTest, NormalsBlendOnTheSphere) {
    Env env;
    auto node = env.Make<NormalInterpolator>("NormalInterpolator");
    Evaluator evaluate(*node);
    Env::PutList<float>(*node, "key", {0, 1});
    struct Row {
        V3 a;
        V3 b;
        const char* half;
    };
    // In the second row the angle between the vectors is about 3.0419 radians; turning the first
    // by half of that gives cos 1.521 = 0.0498 and sin 1.521 = 0.9988. A normalised mean would
    // give 0 1 0 instead.
    for (const Row& row : {
             Row{{1, 0, 0}, {0, 1, 0}, "0.7071 0.7071 0"},     // exactly 90 degrees: normalised mean
             Row{{1, 0, 0}, {-1, 0.1f, 0}, "0.0498 0.9988 0"}, // wide apart: rotated, keeps unit length
             Row{{1, 0, 0}, {0.99f, 0.05f, 0}, "1 0 0"},       // nearly equal: the first is kept
             Row{{1, 0, 0}, {-1, 0, 0}, "1 0 0"},              // opposite: no axis to turn about
         }) {
        Env::PutList<V3>(*node, "keyValue", {row.a, row.b});
        EXPECT_EQ(evaluate({0.5f}), Events{row.half});
    }
    Env::PutList<V3>(*node, "keyValue", {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}});
    // Four values over two keys make groups of two, so group 1 is the last two values. There is no
    // group 2, and asking for it gives an empty list.
    EXPECT_EQ(node->GetKeyValueGroup(1), (std::vector<V3>{{0, 0, 1}, {1, 1, 1}}));
    EXPECT_TRUE(node->GetKeyValueGroup(2).empty());
}

TEST(LinearInterpolatorsTest, CoordinateGroupsBlendPointByPointAndIgnoreSpareValues) {
    Env env;
    auto node = env.Make("CoordinateInterpolator");
    Evaluator evaluate(*node);
    Env::PutList<float>(*node, "key", {0, 1});
    // Seven values over two keys make groups of three, and the seventh is spare. Point i of the
    // first group blends with point i of the second: halfway from 0 0 0 to 2 0 0 is 1 0 0.
    Env::PutList<V3>(*node, "keyValue",
                     {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {2, 0, 0}, {3, 1, 1}, {4, 2, 2}, {9, 9, 9}});
    EXPECT_EQ(evaluate({0.5f}), Events{"1 0 0 2 1 1 3 2 2"});
    auto flat = env.Make("CoordinateInterpolator2D");
    Env::PutList<float>(*flat, "key", {0, 1});
    Env::PutList<V2>(*flat, "keyValue", {{0, 0}, {2, 4}});
    Evaluator evaluateFlat(*flat);
    EXPECT_EQ(evaluateFlat({0.25f}), Events{"0.5 1"});
}

TEST(LinearInterpolatorsTest, ReadingBeforeTheFirstFractionShowsTheFirstKey) {
    Env env;
    auto position = env.Make("PositionInterpolator");
    Env::PutList<float>(*position, "key", {0, 1});
    Env::PutList<V3>(*position, "keyValue", {{1, 2, 3}, {4, 5, 6}});
    EXPECT_EQ(Env::Read(*position, "value_changed"), "1 2 3");

    auto coords = env.Make<CoordinateInterpolator>("CoordinateInterpolator");
    Env::PutList<float>(*coords, "key", {0, 1});
    Env::PutList<V3>(*coords, "keyValue", {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}});
    ValueLog log;
    log.Watch(coords->value_changed, "v");
    EXPECT_EQ(Env::Read(*coords, "value_changed"), "1 0 0 2 0 0");
    // The read itself fills the field with the first group, and the watcher sees it grow: one
    // event after the first point, another after the second.
    EXPECT_EQ(log.Take(), (Events{"v 1 0 0", "v 1 0 0 2 0 0"}));

    // After a fraction the read gives the last value, and a new keyValue sends nothing until the next one.
    Env::Put(*coords, "set_fraction", 1.0f);
    // Drops the events of the fraction just sent, so the check below sees just what the new
    // keyValue and the read cause.
    log.Take();
    Env::PutList<V3>(*coords, "keyValue", {{7, 0, 0}, {8, 0, 0}, {9, 0, 0}, {9, 9, 0}});
    EXPECT_EQ(Env::Read(*coords, "value_changed"), "3 0 0 4 0 0");
    EXPECT_EQ(log.Take(), Events{});
}

TEST(LinearInterpolatorsTest, AClockDrivesAnInterpolatorThroughTheCascade) {
    Env env;
    auto clock = env.Add("TimeSensor");
    auto node = env.Add("PositionInterpolator");
    Env::PutList<float>(*node, "key", {0, 1});
    Env::PutList<V3>(*node, "keyValue", {{0, 0, 0}, {4, 0, 0}});
    Env::PutTime(*clock, "cycleInterval", 2);
    Env::PutTime(*clock, "startTime", 1);
    env.Route(*clock, "fraction_changed", *node, "set_fraction");
    ValueLog log;
    log.Watch(*node, "value_changed", "v");
    // The cycle runs from 1 to 3. Time 0.5 is before it and sends nothing; 1.5 and 2.0 give the
    // fractions 0.25 and 0.5, so x is 1 and 2; 3.5 is past the end and gives the final 4; by 4.0
    // the clock has stopped.
    for (double now : {0.5, 1.5, 2.0, 3.5, 4.0})
        env.Frame(now);
    EXPECT_EQ(log.Take(), (Events{"v 1 0 0", "v 2 0 0", "v 4 0 0"}));
    env.world->GetChildren().Clear();
}

} // namespace

namespace {

// Has no expectations on values: it passes if removing and releasing each source, and the delivery
// afterwards, run through.
TEST(LinearInterpolatorsTest, AnInterpolatorWithRoutesOutGoesCleanlyBeforeAnyFraction) {
    Env env;
    auto target = env.Add("CoordinateInterpolator");
    for (const char* type : {"CoordinateInterpolator", "PositionInterpolator", "SplineScalarInterpolator",
                             "SquadOrientationInterpolator", "PositionDamper", "ScalarChaser"}) {
        SPtr<NodeBase> source = env.Add(type);
        Env::PutList<float>(*source, "key", {0, 1});
        // Made a string first, because comparing two `const char*` would compare addresses and not
        // text.
        if (std::string(type) == "CoordinateInterpolator") {
            Env::PutList<V3>(*source, "keyValue", {{1, 0, 0}, {2, 0, 0}});
            env.Route(*source, "value_changed", *target, "keyValue");
        } else {
            env.Route(*source, "value_changed", *source, "metadata"); // refused: only its own outputs matter
        }
        // The world lets go of the node first, so that resetting `source` below can release it
        // with its route still in place.
        env.world->GetChildren().RemoveNode(source.Get());
        source = SPtr<NodeBase>(); // the routes leave while the fields they start from still live
    }
    // Runs delivery once the sources are gone, with the target still in the world.
    env.Deliver();
    env.world->GetChildren().Clear();
}

} // namespace
