/*
 * Pins down the field tables and constructor defaults of eight flat geometry nodes. The first test
 * passes each class's expected name, number and ordered fields to ExpectTable, and the second
 * passes single default values to ExpectDefault. Both use one environment for all their rows,
 * which works because the helpers make a new node for each row.
 */
#include "FieldTableRows.h"

#include "core/math/Vec2.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace core;
using namespace core::geometry_test;

namespace {

namespace F = FieldCode;
// Short names for the access codes, to keep the tables readable. Fields marked kInit are expected
// to be set when the node is created, and kInOut ones can be both written and read at run time.
constexpr int kInit = AccessCode::InitializeOnly;
constexpr int kInOut = AccessCode::InputOutput;

TEST(Geometry2DFieldTablesTest, NamesOrderTypesAndAccessMatch) {
    // The order inside a row is part of the check, because a field's position is its index. In
    // Arc2D, for example, metadata is expected at index 3 and resolution after it at 4; sorting
    // the entries or grouping them by type would make the test fail.
    const std::vector<TableRow> tables = {
        {"Arc2D",
         3,
         {{"radius", F::SFFloat, kInit},
          {"startAngle", F::SFFloat, kInit},
          {"endAngle", F::SFFloat, kInit},
          {"metadata", F::SFNode, kInOut},
          {"resolution", F::SFInt32, kInit}}},
        {"ArcClose2D",
         4,
         {{"radius", F::SFFloat, kInit},
          {"startAngle", F::SFFloat, kInit},
          {"endAngle", F::SFFloat, kInit},
          {"closureType", F::SFString, kInit},
          {"solid", F::SFBool, kInit},
          {"metadata", F::SFNode, kInOut},
          {"resolution", F::SFInt32, kInit}}},
        {"Circle2D",
         21,
         {{"filled", F::SFBool, kInOut},
          {"radius", F::SFFloat, kInit},
          {"metadata", F::SFNode, kInOut},
          {"resolution", F::SFInt32, kInit}}},
        {"Disk2D",
         53,
         {{"outerRadius", F::SFFloat, kInit},
          {"innerRadius", F::SFFloat, kInit},
          {"solid", F::SFBool, kInit},
          {"metadata", F::SFNode, kInOut},
          {"resolution", F::SFInt32, kInit}}},
        {"Polyline2D",
         157,
         {{"lineSegments", F::MFVec2f, kInit},
          {"metadata", F::SFNode, kInOut},
          {"color", F::SFNode, kInOut},
          {"attrib", F::MFNode, kInOut},
          {"vertexCount", F::MFInt32, kInOut}}},
        {"Polypoint2D",
         159,
         {{"point", F::MFVec2f, kInit},
          {"metadata", F::SFNode, kInOut},
          {"color", F::SFNode, kInOut},
          {"attrib", F::MFNode, kInOut}}},
        {"Rectangle2D",
         169,
         {{"filled", F::SFBool, kInOut},
          {"metadata", F::SFNode, kInOut},
          {"size", F::SFVec2f, kInit},
          {"solid", F::SFBool, kInit}}},
        {"TriangleSet2D",
         221,
         {{"vertices", F::MFVec2f, kInOut},
          {"solid", F::SFBool, kInit},
          {"metadata", F::SFNode, kInOut},
          {"color", F::SFNode, kInOut},
          {"texCoord", F::SFNode, kInOut},
          {"attrib", F::MFNode, kInOut}}},
    };
    GeometryTestEnv env;
    // A mismatch in one class does not stop the loop, so a single run reports all the classes that
    // differ.
    for (const TableRow& table : tables)
        ExpectTable(env, table);
}

TEST(Geometry2DFieldTablesTest, ConstructorsSetTheDefaults) {
    // Node fields such as metadata and color have no rows here, since ExpectTable already checks
    // that they start empty. The literal decides the field type that is compared: -1 makes an
    // integer field, 1.0f a float field, and the closure type is wrapped in std::string. The
    // default end angle is the float 1.570796f, slightly below a quarter turn, and has to be
    // written with the same digits to compare equal.
    const std::vector<DefaultRow> rows = {
        {"Arc2D", "radius", Value(1.0f)},
        {"Arc2D", "startAngle", Value(0.0f)},
        {"Arc2D", "endAngle", Value(1.570796f)},
        {"Arc2D", "resolution", Value(-1)},
        {"ArcClose2D", "radius", Value(1.0f)},
        {"ArcClose2D", "endAngle", Value(1.570796f)},
        {"ArcClose2D", "closureType", Value(std::string("PIE"))},
        {"ArcClose2D", "solid", Value(false)},
        {"ArcClose2D", "resolution", Value(-1)},
        {"Circle2D", "filled", Value(false)},
        {"Circle2D", "radius", Value(1.0f)},
        {"Circle2D", "resolution", Value(-1)},
        {"Disk2D", "outerRadius", Value(1.0f)},
        {"Disk2D", "innerRadius", Value(0.0f)},
        {"Disk2D", "solid", Value(false)},
        {"Disk2D", "resolution", Value(-1)},
        {"Polyline2D", "lineSegments", Empty<MF<Vec2<float>>>()},
        {"Polyline2D", "vertexCount", Empty<MF<int>>()},
        {"Polypoint2D", "point", Empty<MF<Vec2<float>>>()},
        {"Rectangle2D", "filled", Value(true)},
        {"Rectangle2D", "solid", Value(false)},
        {"Rectangle2D", "size", Value(Vec2<float>(2, 2))},
        {"TriangleSet2D", "vertices", Empty<MF<Vec2<float>>>()},
        {"TriangleSet2D", "solid", Value(false)},
    };
    // A separate environment keeps this test independent of the one above.
    GeometryTestEnv env;
    for (const DefaultRow& row : rows)
        ExpectDefault(env, row);
}

} // namespace
