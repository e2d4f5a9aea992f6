/*
 * Checks how texture coordinate nodes describe themselves to a geometry: how many points they
 * supply per texture unit, whether a change to their fields reaches the holder, and which setup a
 * generator derives from its mode. Nodes come from an AppearanceTestEnv by type name. Fields are
 * written either through Set, which sends the value to the node as an event would, or straight
 * into the field value where notification is not under test. The last test joins these pieces in a
 * TriangleSet, whose validation depends on the per-unit counts checked first.
 */
#include "AppearanceTestEnv.h"
#include "nodes/geometry/ChildChangeRecorder.h"

#include "core/fields/MF.h"
#include "core/fields/SF.h"
#include "core/math/Vec2.h"
#include "core/math/Vec3.h"
#include "core/math/Vec4.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/nodefields/SFGenericNode.h"
#include "nodes/appearance/MultiTextureCoordinate.h"
#include "nodes/appearance/TextureCoordinate.h"
#include "nodes/appearance/TextureCoordinate3D.h"
#include "nodes/appearance/TextureCoordinate4D.h"
#include "nodes/appearance/TextureCoordinateGenerator.h"
#include "nodes/geometry/Coordinate.h"
#include "nodes/geometry/TriangleSet.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using namespace core;
using namespace core::appearance_test;

namespace {

using Changes = std::vector<std::pair<uint16_t, uint16_t>>;

// Gives a node with a chosen number of identical points, since the callers care about the count
// and not the positions. Callers pass Get() of the returned temporary to AddNode, so the field
// must take its own reference for the node to outlive that statement.
SPtr<TextureCoordinate> Points2D(AppearanceTestEnv& env, size_t count) {
    SPtr<TextureCoordinate> node = env.Make<TextureCoordinate>("TextureCoordinate");
    node->point.GetValue().assign(count, Vec2<float>(0.5f, 0.5f));
    return node;
}

// The position in the result is the texture unit. A generator has no points to count, yet it must
// still take its place as -1; skipping it would shift the 3D node's count of 2 from unit 2 to unit
// 1.
TEST(TextureCoordinateTest, PointCountsPerUnitInOrder) {
    AppearanceTestEnv env;
    SPtr<TextureCoordinate3D> points3D = env.Make<TextureCoordinate3D>("TextureCoordinate3D");
    points3D->point.GetValue().resize(2);
    SPtr<MultiTextureCoordinate> multi = env.Make<MultiTextureCoordinate>("MultiTextureCoordinate");
    multi->texCoord.AddNode(Points2D(env, 4).Get());
    multi->texCoord.AddNode(env.Make("TextureCoordinateGenerator").Get());
    multi->texCoord.AddNode(points3D.Get());
    std::vector<int64_t> counts;
    multi->AppendPointCounts(counts);
    EXPECT_EQ(counts, (std::vector<int64_t>{4, -1, 2}));

    // A nested node contributes every unit it feeds.
    SPtr<MultiTextureCoordinate> outer = env.Make<MultiTextureCoordinate>("MultiTextureCoordinate");
    // A node with no points reports 0, which stays distinct from the generator's -1. It fills unit
    // 0 here, so the three units of the nested node move to 1, 2 and 3.
    outer->texCoord.AddNode(Points2D(env, 0).Get());
    outer->texCoord.AddNode(multi.Get());
    // AppendPointCounts adds to the end of the vector, as nesting requires, so the counts of the
    // first call have to go before the second.
    counts.clear();
    outer->AppendPointCounts(counts);
    EXPECT_EQ(counts, (std::vector<int64_t>{0, 4, -1, 2}));
}

// All three point nodes report with the 2D node's number, the one code geometries react to.
TEST(TextureCoordinateTest, NewPointsReachTheHoldingGeometryAsTextureCoordinateChanges) {
    AppearanceTestEnv env;
    // The three fields have different lengths, 2, 1 and 3, so a count from the wrong node type
    // cannot pass. They stand outside the loop because each Row keeps a bare pointer to its field.
    MF<Vec2<float>> points2D(std::vector<Vec2<float>>{{0, 0}, {1, 0}});
    MF<Vec3<float>> points3D(std::vector<Vec3<float>>{{0, 0, 0}});
    MF<Vec4<float>> points4D(std::vector<Vec4<float>>{{0, 0, 0, 1}, {1, 0, 0, 1}, {1, 1, 0, 1}});
    struct Row {
        const char* node;
        NodeField* value;
        int64_t count;
    };
    for (const Row& row : {Row{"TextureCoordinate", &points2D, 2}, Row{"TextureCoordinate3D", &points3D, 1},
                           Row{"TextureCoordinate4D", &points4D, 3}}) {
        SCOPED_TRACE(row.node);
        SPtr<TextureCoordinateBase> node = env.Make<TextureCoordinateBase>(row.node);
        // The recorder takes the place of a geometry and must hold the node before the first Set,
        // or that change would have nobody to reach.
        SPtr<geometry_test::ChildChangeRecorder> holder(
            new geometry_test::ChildChangeRecorder(env.root.Get()));
        holder->held.SetNode(node.Get());
        AppearanceTestEnv::Set(*node, "point", *row.value);
        // Its own field sent back keeps the points and reports again.
        AppearanceTestEnv::Set(*node, "point", *AppearanceTestEnv::Get(*node, "point"));
        std::vector<int64_t> counts;
        node->AppendPointCounts(counts);
        EXPECT_EQ(counts, std::vector<int64_t>{row.count});
        // Exactly two entries are expected, one for each Set above. Attaching the node with
        // SetNode must therefore record nothing, and sending the node its own field must not be
        // dropped as unchanged.
        EXPECT_EQ(holder->changes, (Changes{{204, 0}, {204, 0}}));
        // Detaches the node while both objects still exist; on leaving the scope the holder is
        // destroyed before the node.
        holder->held.ClearNode();
    }
    // The generator and the multiple node report nothing.
    SF<std::string> mode(std::string("COORD"));
    MFGenericNode texCoords(nullptr);
    // The first element spells out the tuple type so that the second can be a plain braced list.
    // Both nodes receive a real write, which makes the empty change list below meaningful.
    for (const auto& [name, field, value] :
         {std::tuple<const char*, const char*, NodeField*>{"TextureCoordinateGenerator", "mode", &mode},
          {"MultiTextureCoordinate", "texCoord", &texCoords}}) {
        SPtr<NodeBase> node = env.Make(name);
        SPtr<geometry_test::ChildChangeRecorder> holder(
            new geometry_test::ChildChangeRecorder(env.root.Get()));
        holder->held.SetNode(node.Get());
        AppearanceTestEnv::Set(*node, field, *value);
        EXPECT_TRUE(holder->changes.empty()) << name;
        holder->held.ClearNode();
    }
}

// Each case writes mode and parameter, asks for the setup and compares the result with the log.
// Modes are matched by exact case: "SPHERE" gives a sphere map, while "sphere" is unknown, yields
// no generation and no coordinates, and is logged.
TEST(TextureCoordinateTest, GeneratorModesGiveTheirGenerationAndPlanes) {
    using G = TextureCoordinateGenerator::Generation;
    // The default planes pass x, y and z through unchanged. Cases that supply no whole plane
    // expect these three back.
    const Vec4<float> s(1, 0, 0, 0), t(0, 1, 0, 0), r(0, 0, 1, 0);
    struct Case {
        const char* mode;
        std::vector<float> parameter;
        G generation;
        int coordinates;
        std::vector<Vec4<float>> planes;
        bool reported;
    };
    // Parameters are used in groups of four. Six values make one plane, {2, 3, 4, 5}, and the 6
    // and 7 are ignored; the three nines of COORD-EYE make none, so its defaults stay.
    const std::vector<Case> cases = {
        {"SPHERE", {}, G::SphereMap, 2, {s, t, r}, false},
        {"CAMERASPACEREFLECTIONVECTOR", {}, G::ReflectionMap, 3, {s, t, r}, false},
        {"CAMERASPACENORMAL", {}, G::NormalMap, 2, {s, t, r}, false},
        // Six values: one whole plane; the rest keep their defaults.
        {"COORD", {2, 3, 4, 5, 6, 7}, G::ObjectLinear, 3, {{2, 3, 4, 5}, t, r}, false},
        {"COORD",
         {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3},
         G::ObjectLinear,
         3,
         {{1, 1, 1, 1}, {2, 2, 2, 2}, {3, 3, 3, 3}},
         false},
        // The eye-linear modes take at most two planes.
        {"CAMERASPACEPOSITION",
         {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3},
         G::EyeLinear,
         2,
         {{1, 1, 1, 1}, {2, 2, 2, 2}, r},
         false},
        {"COORD-EYE", {9, 9, 9}, G::EyeLinear, 2, {s, t, r}, false},
        {"sphere", {}, G::None, 0, {s, t, r}, true},
        {"", {}, G::None, 0, {s, t, r}, true},
    };
    AppearanceTestEnv env;
    // One node serves all cases, so GetSetup has to start from the default planes on each call.
    // Planes kept from the COORD cases would show up in the later ones.
    SPtr<TextureCoordinateGenerator> node =
        env.Make<TextureCoordinateGenerator>("TextureCoordinateGenerator");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        node->mode.GetValue() = c.mode;
        node->parameter.GetValue() = c.parameter;
        const TextureCoordinateGenerator::Setup setup = node->GetSetup();
        EXPECT_EQ(setup.generation, c.generation);
        EXPECT_EQ(setup.coordinates, c.coordinates);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(setup.planes[i].x, c.planes[i].x) << i;
            EXPECT_EQ(setup.planes[i].y, c.planes[i].y) << i;
            EXPECT_EQ(setup.planes[i].z, c.planes[i].z) << i;
            EXPECT_EQ(setup.planes[i].w, c.planes[i].w) << i;
        }
        // The unknown mode is logged while GetSetup runs, so the log is taken after that call and
        // within the same case.
        const std::string log = env.TakeLog();
        EXPECT_EQ(log.find(std::string("CONTENT: TextureCoordinateGenerator contains unknown mode: ") +
                           c.mode) != std::string::npos,
                  c.reported)
            << log;
    }
}

// The real nodes in a real geometry: every unit with explicit points must cover the coordinates.
TEST(TextureCoordinateTest, GeometryValidationChecksEveryUnit) {
    AppearanceTestEnv env;
    struct Case {
        size_t second;
        bool valid;
    };
    // The set has six coordinates. Five texture points in the last unit leave one coordinate
    // uncovered and must give a message; six cover them all.
    for (const Case& c : {Case{5, false}, Case{6, true}}) {
        SPtr<TriangleSet> set = env.Make<TriangleSet>("TriangleSet");
        SPtr<Coordinate> coord = env.Make<Coordinate>("Coordinate");
        coord->point.GetValue().assign(6, Vec3<float>(0, 0, 0));
        // The geometry exposes its field through a general pointer, so the cast relies on this
        // field being an SFGenericNode.
        static_cast<SFGenericNode*>(set->GetCoord())->SetNode(coord.Get());
        SPtr<MultiTextureCoordinate> multi = env.Make<MultiTextureCoordinate>("MultiTextureCoordinate");
        multi->texCoord.AddNode(Points2D(env, 6).Get());
        multi->texCoord.AddNode(env.Make("TextureCoordinateGenerator").Get());
        // The unit under test comes last, behind a full one and a generator. A check that stopped
        // at the first unit, or at the one without explicit points, would miss the five-point
        // case.
        multi->texCoord.AddNode(Points2D(env, c.second).Get());
        static_cast<SFGenericNode*>(set->GetTexCoord())->SetNode(multi.Get());
        const auto message = set->Validate();
        EXPECT_EQ(message.has_value(), !c.valid) << c.second;
    }
}

} // namespace
