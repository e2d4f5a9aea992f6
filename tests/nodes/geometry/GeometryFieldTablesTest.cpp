/*
 * Checks the geometry node classes against two hand-written tables: one gives the name, number and
 * ordered field entries of the listed classes, the other gives field values that a newly made node
 * must hold. The first test walks a class's static entries and then a live node by the same
 * positions, so it also ties an entry's place in the table to the index that GetField takes. The
 * second finds fields by name and compares them with Equals, except for the non-empty string lists
 * and the node fields, which it reads through their concrete types. Failures carry the node and
 * field names, since the loops run through many rows.
 */
#include "GeometryTestEnv.h"

#include "core/fields/FieldCodes.h"
#include "core/fields/MF.h"
#include "core/fields/MFString.h"
#include "core/fields/SF.h"
#include "core/math/Color3.h"
#include "core/math/Color4.h"
#include "core/math/Rotation4.h"
#include "core/math/Vec2.h"
#include "core/math/Vec3.h"
#include "core/math/Vec4.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/nodefields/SFGenericNode.h"
#include "core/nodetable/FieldData.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace core;
using namespace core::geometry_test;

namespace {

namespace F = FieldCode;
// Short names for the four access codes, held as int to match EntryRow::access, which is later
// compared with GetAccessCode().
constexpr int kInit = AccessCode::InitializeOnly;
constexpr int kIn = AccessCode::InputOnly;
constexpr int kInOut = AccessCode::InputOutput;
constexpr int kOut = AccessCode::OutputOnly;

// One expected field entry. Its index is not stored: the position of the row within
// TableRow::entries is the expected index, so moving a row changes what is tested.
struct EntryRow {
    // Points at a string literal, so the row owns nothing and can be copied freely.
    const char* name;
    // A FieldCode value, checked twice: against the static entry's type code and against the type
    // that the live node's field reports.
    int type;
    // Checked against the static entry only; the pass over the live node compares types but not
    // access.
    int access;
};

// Everything expected of one node class. The name and the number each serve as a lookup key for
// one half of the test and as an expected value in the other, so a class registered under the
// wrong number or name shows up.
struct TableRow {
    // Expected from GetName() on the data found by number, and also the name from which the live
    // node is made.
    const char* node;
    // The key for GetNodeData and the expected type number of both the class data and the node.
    // IndexedFaceSetTest.cpp uses the same numbers as child kinds, for example 29 for Color, 44
    // for Coordinate and 128 for Normal.
    int number;
    // The complete list in index order. The count must match exactly, so a field added to a class
    // needs a row here at the same position, even when it goes at the end.
    std::vector<EntryRow> entries;
};

// Where a class has set_ entries they come first, so adding one shifts the index of each field
// after it. metadata is not a fixed end mark: in Cone it has index 5 and resolution follows at 6,
// while in FontStyle it has index 11 and useFTGL follows at 12. New rows must copy the real order
// of the class and not a tidier one.
const std::vector<TableRow>& ExpectedTables() {
    // A function-local static is built on the first call and lives until the program ends, so the
    // returned reference stays valid for the whole loop in the test and the nested vectors are not
    // copied.
    static const std::vector<TableRow> tables = {
        {"Coordinate", 44, {{"point", F::MFVec3f, kInOut}, {"metadata", F::SFNode, kInOut}}},
        {"CoordinateDouble", 46, {{"point", F::MFVec3f, kInOut}, {"metadata", F::SFNode, kInOut}}},
        {"Color", 29, {{"color", F::MFColor, kInOut}, {"metadata", F::SFNode, kInOut}}},
        {"ColorRGBA", 32, {{"color", F::MFColorRGBA, kInOut}, {"metadata", F::SFNode, kInOut}}},
        {"Normal", 128, {{"vector", F::MFVec3f, kInOut}, {"metadata", F::SFNode, kInOut}}},
        {"Box",
         16,
         {{"size", F::SFVec3f, kInit}, {"solid", F::SFBool, kInit}, {"metadata", F::SFNode, kInOut}}},
        {"Cone",
         39,
         {{"bottomRadius", F::SFFloat, kInit},
          {"height", F::SFFloat, kInit},
          {"side", F::SFBool, kInit},
          {"bottom", F::SFBool, kInit},
          {"solid", F::SFBool, kInit},
          {"metadata", F::SFNode, kInOut},
          {"resolution", F::SFInt32, kInit}}},
        {"Cylinder",
         49,
         {{"bottom", F::SFBool, kInit},
          {"height", F::SFFloat, kInit},
          {"radius", F::SFFloat, kInit},
          {"side", F::SFBool, kInit},
          {"top", F::SFBool, kInit},
          {"solid", F::SFBool, kInit},
          {"metadata", F::SFNode, kInOut},
          {"resolution", F::SFInt32, kInit}}},
        {"Sphere",
         191,
         {{"radius", F::SFFloat, kInit},
          {"solid", F::SFBool, kInit},
          {"metadata", F::SFNode, kInOut},
          {"resolution", F::SFInt32, kInit}}},
        {"IndexedFaceSet",
         85,
         {{"set_colorIndex", F::MFInt32, kIn},
          {"set_coordIndex", F::MFInt32, kIn},
          {"set_normalIndex", F::MFInt32, kIn},
          {"set_texCoordIndex", F::MFInt32, kIn},
          {"color", F::SFNode, kInOut},
          {"coord", F::SFNode, kInOut},
          {"normal", F::SFNode, kInOut},
          {"texCoord", F::SFNode, kInOut},
          {"ccw", F::SFBool, kInit},
          {"colorIndex", F::MFInt32, kInit},
          {"colorPerVertex", F::SFBool, kInit},
          {"convex", F::SFBool, kInit},
          {"coordIndex", F::MFInt32, kInit},
          {"creaseAngle", F::SFFloat, kInit},
          {"normalIndex", F::MFInt32, kInit},
          {"normalPerVertex", F::SFBool, kInit},
          {"solid", F::SFBool, kInit},
          {"texCoordIndex", F::MFInt32, kInit},
          {"metadata", F::SFNode, kInOut},
          {"attrib", F::MFNode, kInOut},
          {"fogCoord", F::SFNode, kInOut}}},
        {"TriangleSet",
         220,
         {{"color", F::SFNode, kInOut},
          {"coord", F::SFNode, kInOut},
          {"normal", F::SFNode, kInOut},
          {"texCoord", F::SFNode, kInOut},
          {"ccw", F::SFBool, kInit},
          {"colorPerVertex", F::SFBool, kInit},
          {"normalPerVertex", F::SFBool, kInit},
          {"solid", F::SFBool, kInit},
          {"metadata", F::SFNode, kInOut},
          {"attrib", F::MFNode, kInOut},
          {"fogCoord", F::SFNode, kInOut}}},
        {"TriangleFanSet",
         219,
         {{"color", F::SFNode, kInOut},
          {"coord", F::SFNode, kInOut},
          {"normal", F::SFNode, kInOut},
          {"texCoord", F::SFNode, kInOut},
          {"ccw", F::SFBool, kInit},
          {"colorPerVertex", F::SFBool, kInit},
          {"fanCount", F::MFInt32, kInit},
          {"normalPerVertex", F::SFBool, kInit},
          {"solid", F::SFBool, kInit},
          {"metadata", F::SFNode, kInOut},
          {"attrib", F::MFNode, kInOut},
          {"fogCoord", F::SFNode, kInOut}}},
        {"TriangleStripSet",
         222,
         {{"color", F::SFNode, kInOut},
          {"coord", F::SFNode, kInOut},
          {"normal", F::SFNode, kInOut},
          {"texCoord", F::SFNode, kInOut},
          {"ccw", F::SFBool, kInit},
          {"colorPerVertex", F::SFBool, kInit},
          {"normalPerVertex", F::SFBool, kInit},
          {"solid", F::SFBool, kInit},
          {"stripCount", F::MFInt32, kInit},
          {"metadata", F::SFNode, kInOut},
          {"attrib", F::MFNode, kInOut},
          {"fogCoord", F::SFNode, kInOut}}},
        {"IndexedTriangleSet",
         91,
         {{"set_index", F::MFInt32, kIn},
          {"color", F::SFNode, kInOut},
          {"coord", F::SFNode, kInOut},
          {"normal", F::SFNode, kInOut},
          {"texCoord", F::SFNode, kInOut},
          {"ccw", F::SFBool, kInit},
          {"colorPerVertex", F::SFBool, kInit},
          {"normalPerVertex", F::SFBool, kInit},
          {"solid", F::SFBool, kInit},
          {"index", F::MFInt32, kInit},
          {"metadata", F::SFNode, kInOut},
          {"attrib", F::MFNode, kInOut},
          {"fogCoord", F::SFNode, kInOut}}},
        {"IndexedTriangleFanSet",
         90,
         {{"set_index", F::MFInt32, kIn},
          {"color", F::SFNode, kInOut},
          {"coord", F::SFNode, kInOut},
          {"normal", F::SFNode, kInOut},
          {"texCoord", F::SFNode, kInOut},
          {"ccw", F::SFBool, kInit},
          {"colorPerVertex", F::SFBool, kInit},
          {"normalPerVertex", F::SFBool, kInit},
          {"solid", F::SFBool, kInit},
          {"index", F::MFInt32, kInit},
          {"metadata", F::SFNode, kInOut},
          {"attrib", F::MFNode, kInOut},
          {"fogCoord", F::SFNode, kInOut}}},
        {"IndexedTriangleStripSet",
         92,
         {{"set_index", F::MFInt32, kIn},
          {"color", F::SFNode, kInOut},
          {"coord", F::SFNode, kInOut},
          {"normal", F::SFNode, kInOut},
          {"texCoord", F::SFNode, kInOut},
          {"ccw", F::SFBool, kInit},
          {"colorPerVertex", F::SFBool, kInit},
          {"normalPerVertex", F::SFBool, kInit},
          {"solid", F::SFBool, kInit},
          {"index", F::MFInt32, kInit},
          {"metadata", F::SFNode, kInOut},
          {"attrib", F::MFNode, kInOut},
          {"fogCoord", F::SFNode, kInOut}}},
        {"QuadSet",
         168,
         {{"color", F::SFNode, kInOut},
          {"coord", F::SFNode, kInOut},
          {"normal", F::SFNode, kInOut},
          {"texCoord", F::SFNode, kInOut},
          {"ccw", F::SFBool, kInit},
          {"colorPerVertex", F::SFBool, kInit},
          {"normalPerVertex", F::SFBool, kInit},
          {"solid", F::SFBool, kInit},
          {"metadata", F::SFNode, kInOut},
          {"attrib", F::MFNode, kInOut},
          {"fogCoord", F::SFNode, kInOut}}},
        {"PatchSet",
         147,
         {{"color", F::SFNode, kInOut},
          {"coord", F::SFNode, kInOut},
          {"normal", F::SFNode, kInOut},
          {"texCoord", F::SFNode, kInOut},
          {"ccw", F::SFBool, kInit},
          {"colorPerVertex", F::SFBool, kInit},
          {"normalPerVertex", F::SFBool, kInit},
          {"solid", F::SFBool, kInit},
          {"metadata", F::SFNode, kInOut},
          {"attrib", F::MFNode, kInOut},
          {"fogCoord", F::SFNode, kInOut},
          {"patchVertices", F::SFInt32, kInOut}}},
        {"IndexedQuadSet",
         89,
         {{"set_index", F::MFInt32, kIn},
          {"color", F::SFNode, kInOut},
          {"coord", F::SFNode, kInOut},
          {"normal", F::SFNode, kInOut},
          {"texCoord", F::SFNode, kInOut},
          {"ccw", F::SFBool, kInit},
          {"colorPerVertex", F::SFBool, kInit},
          {"normalPerVertex", F::SFBool, kInit},
          {"solid", F::SFBool, kInit},
          {"index", F::MFInt32, kInit},
          {"metadata", F::SFNode, kInOut},
          {"attrib", F::MFNode, kInOut},
          {"fogCoord", F::SFNode, kInOut}}},
        {"IndexedPatchSet",
         88,
         {{"set_index", F::MFInt32, kIn},
          {"color", F::SFNode, kInOut},
          {"coord", F::SFNode, kInOut},
          {"normal", F::SFNode, kInOut},
          {"texCoord", F::SFNode, kInOut},
          {"ccw", F::SFBool, kInit},
          {"colorPerVertex", F::SFBool, kInit},
          {"normalPerVertex", F::SFBool, kInit},
          {"solid", F::SFBool, kInit},
          {"index", F::MFInt32, kInit},
          {"metadata", F::SFNode, kInOut},
          {"attrib", F::MFNode, kInOut},
          {"fogCoord", F::SFNode, kInOut},
          {"patchVertices", F::SFInt32, kInOut}}},
        {"ElevationGrid",
         57,
         {{"set_height", F::MFFloat, kIn},
          {"color", F::SFNode, kInOut},
          {"normal", F::SFNode, kInOut},
          {"texCoord", F::SFNode, kInOut},
          {"height", F::MFFloat, kInit},
          {"ccw", F::SFBool, kInit},
          {"colorPerVertex", F::SFBool, kInit},
          {"creaseAngle", F::SFFloat, kInit},
          {"normalPerVertex", F::SFBool, kInit},
          {"solid", F::SFBool, kInit},
          {"xDimension", F::SFInt32, kInit},
          {"xSpacing", F::SFFloat, kInit},
          {"zDimension", F::SFInt32, kInit},
          {"zSpacing", F::SFFloat, kInit},
          {"metadata", F::SFNode, kInOut},
          {"attrib", F::MFNode, kInOut},
          {"fogCoord", F::SFNode, kInOut}}},
        {"Extrusion",
         59,
         {{"set_crossSection", F::MFVec2f, kIn},
          {"set_orientation", F::MFRotation, kIn},
          {"set_scale", F::MFVec2f, kIn},
          {"set_spine", F::MFVec3f, kIn},
          {"beginCap", F::SFBool, kInit},
          {"ccw", F::SFBool, kInit},
          {"convex", F::SFBool, kInit},
          {"creaseAngle", F::SFFloat, kInit},
          {"crossSection", F::MFVec2f, kInit},
          {"endCap", F::SFBool, kInit},
          {"orientation", F::MFRotation, kInit},
          {"scale", F::MFVec2f, kInit},
          {"solid", F::SFBool, kInit},
          {"spine", F::MFVec3f, kInit},
          {"metadata", F::SFNode, kInOut}}},
        {"PointSet",
         156,
         {{"color", F::SFNode, kInOut},
          {"coord", F::SFNode, kInOut},
          {"metadata", F::SFNode, kInOut},
          {"attrib", F::MFNode, kInOut},
          {"fogCoord", F::SFNode, kInOut},
          {"pointProperties", F::SFNode, kInOut}}},
        {"LineSet",
         107,
         {{"color", F::SFNode, kInOut},
          {"coord", F::SFNode, kInOut},
          {"vertexCount", F::MFInt32, kInOut},
          {"metadata", F::SFNode, kInOut},
          {"attrib", F::MFNode, kInOut},
          {"fogCoord", F::SFNode, kInOut}}},
        {"IndexedLineSet",
         86,
         {{"set_colorIndex", F::MFInt32, kIn},
          {"set_coordIndex", F::MFInt32, kIn},
          {"color", F::SFNode, kInOut},
          {"coord", F::SFNode, kInOut},
          {"colorIndex", F::MFInt32, kInit},
          {"colorPerVertex", F::SFBool, kInit},
          {"coordIndex", F::MFInt32, kInit},
          {"metadata", F::SFNode, kInOut},
          {"attrib", F::MFNode, kInOut},
          {"fogCoord", F::SFNode, kInOut}}},
        {"IndexedLineSetAdjacency",
         87,
         {{"set_colorIndex", F::MFInt32, kIn},
          {"set_coordIndex", F::MFInt32, kIn},
          {"color", F::SFNode, kInOut},
          {"coord", F::SFNode, kInOut},
          {"colorIndex", F::MFInt32, kInit},
          {"colorPerVertex", F::SFBool, kInit},
          {"coordIndex", F::MFInt32, kInit},
          {"metadata", F::SFNode, kInOut},
          {"attrib", F::MFNode, kInOut},
          {"fogCoord", F::SFNode, kInOut}}},
        {"ClipPlane",
         22,
         {{"enabled", F::SFBool, kInOut}, {"metadata", F::SFNode, kInOut}, {"plane", F::SFVec4f, kInOut}}},
        {"FontStyle",
         64,
         {{"family", F::MFString, kInit},
          {"horizontal", F::SFBool, kInit},
          {"justify", F::MFString, kInit},
          {"language", F::SFString, kInit},
          {"leftToRight", F::SFBool, kInit},
          {"size", F::SFFloat, kInit},
          {"spacing", F::SFFloat, kInOut},
          {"style", F::SFString, kInit},
          {"topToBottom", F::SFBool, kInit},
          {"type", F::SFString, kInit},
          {"resolution", F::SFInt32, kInit},
          {"metadata", F::SFNode, kInOut},
          {"useFTGL", F::SFBool, kInit}}},
        {"Text",
         212,
         {{"string", F::MFString, kInOut},
          {"length", F::MFFloat, kInOut},
          {"fontStyle", F::SFNode, kInOut},
          {"maxExtent", F::SFFloat, kInOut},
          {"solid", F::SFBool, kInit},
          {"lineBounds", F::MFVec2f, kOut},
          {"textBounds", F::SFVec2f, kOut},
          {"metadata", F::SFNode, kInOut},
          {"origin", F::SFVec3f, kOut}}},
    };
    return tables;
}

// Works in two passes per class: first the class data found by number, then a node made by name.
// EXPECT lines let the loop go on, so one run can report several wrong fields, while a failed
// ASSERT leaves the whole test and the later classes are not reached.
TEST(GeometryFieldTablesTest, NamesOrderTypesAndAccessMatch) {
    // One environment serves all rows, since the test only reads the class data and makes a
    // separate node per row.
    GeometryTestEnv env;
    for (const TableRow& expected : ExpectedTables()) {
        // Adds the class name to each failure message raised until the end of this loop pass,
        // including those from the inner loops.
        SCOPED_TRACE(expected.node);
        // The lookup goes by number and the name is compared afterwards, so two classes with
        // swapped numbers fail on the name.
        const NodeData* data = env.table.GetNodeData(expected.number);
        // The pointer is dereferenced on the next lines, so a number with no class must stop the
        // test here.
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->GetName(), expected.node);
        EXPECT_EQ(data->GetTypeNumber(), expected.number);
        // Must be an ASSERT, because the loop below takes its limit from the expected rows. With
        // too few real entries it would ask for positions that do not exist, and with too many the
        // surplus would go unnoticed.
        ASSERT_EQ(data->GetEntryCount(), expected.entries.size());
        for (size_t i = 0; i < expected.entries.size(); ++i) {
            // The cast makes the narrowing from size_t explicit. The longest row, IndexedFaceSet,
            // has 21 entries, so no index is cut off.
            const FieldData* entry = data->GetEntry(static_cast<uint16_t>(i));
            // Nests inside the trace for the class, so a failure shows both the class and the
            // field.
            SCOPED_TRACE(expected.entries[i].name);
            EXPECT_EQ(entry->GetName(), expected.entries[i].name);
            // An entry must know its own position: for Box, size reports 0, solid 1 and metadata
            // 2.
            EXPECT_EQ(entry->GetIndex(), i);
            EXPECT_EQ(entry->GetTypeCode(), expected.entries[i].type);
            EXPECT_EQ(entry->GetAccessCode(), expected.entries[i].access);
        }
        // The SPtr holds the node until the end of this loop pass, and the raw field pointers
        // below are used only within that time.
        SPtr<NodeBase> node = env.Make(expected.node);
        // Stops before the node is dereferenced if the class name cannot be turned into a node.
        ASSERT_TRUE(node);
        // The node itself must report the number under which its class data was found.
        EXPECT_EQ(node->GetNodeType(), expected.number);
        // The second pass shows that the live node numbers its fields as the static entries do.
        // For Text, index 8 must give origin, a field of type SFVec3f; a field left out of the
        // node's own mapping would give null or a neighbour's type.
        for (size_t i = 0; i < expected.entries.size(); ++i) {
            NodeField* field = node->GetField(static_cast<uint16_t>(i));
            // This loop sets no trace of its own, so the field name is streamed into the message
            // by hand.
            ASSERT_NE(field, nullptr) << expected.entries[i].name;
            EXPECT_EQ(field->GetType(), expected.entries[i].type) << expected.entries[i].name;
        }
    }
}

// One field of one class and the value it must hold straight after construction.
struct DefaultRow {
    const char* node;
    const char* field;
    // A factory and not a finished field: the vector is filled from an initializer list, which
    // copies its elements, and a std::unique_ptr cannot be copied. Each call makes a new field
    // that the caller owns.
    std::function<std::unique_ptr<NodeField>()> expected;
};

// Makes a single-value field. T is deduced from the argument, so the literal's type picks the
// field type: Value(1.0f) gives SF<float>, Value(0) gives SF<int>, and 1.0 without the f would
// give SF<double>. Strings must be passed as std::string, since a bare literal would deduce const
// char*.
template <class T> std::function<std::unique_ptr<NodeField>()> Value(T value) {
    // Captured by copy, because the factory runs long after this function and its parameter are
    // gone.
    return [value] { return std::make_unique<SF<T>>(value); };
}
// Makes a list field with no values. There is no argument to deduce from, so callers must spell
// out T.
template <class T> std::function<std::unique_ptr<NodeField>()> Empty() {
    return [] { return std::make_unique<MF<T>>(); };
}
// Makes a list field with the given values. Callers name T because nested braces cannot be
// deduced. Each inner pair of braces makes one element: List<Vec2<float>>({{1, 1}}) holds a single
// vector, not two numbers.
template <class T> std::function<std::unique_ptr<NodeField>()> List(std::vector<T> values) {
    return [values] { return std::make_unique<MF<T>>(values); };
}

// Makes a new node for each row and compares one field with the expected value, then handles
// string lists and node fields separately, because they need access through their concrete types.
TEST(GeometryFieldTablesTest, ConstructorsSetTheDefaults) {
    // Only fields with a row are compared, so a new default needs a row of its own. Some values
    // differ between classes or are easy to misread: solid is true in the other rows that list it
    // but false for Text, and the crossSection of Extrusion has five points because the last
    // repeats the first, (1, 1), to close the square. Its default spine runs from (0, 0, 0) to (0,
    // 1, 0).
    const std::vector<DefaultRow> rows = {
        {"Coordinate", "point", Empty<Vec3<float>>()},
        {"CoordinateDouble", "point", Empty<Vec3<float>>()},
        {"Color", "color", Empty<Color3<float>>()},
        {"ColorRGBA", "color", Empty<Color4<float>>()},
        {"Normal", "vector", Empty<Vec3<float>>()},
        {"Box", "size", Value(Vec3<float>(2, 2, 2))},
        {"Box", "solid", Value(true)},
        {"Cone", "bottomRadius", Value(1.0f)},
        {"Cone", "height", Value(2.0f)},
        {"Cone", "side", Value(true)},
        {"Cone", "bottom", Value(true)},
        {"Cone", "solid", Value(true)},
        {"Cone", "resolution", Value(-1)},
        {"Cylinder", "bottom", Value(true)},
        {"Cylinder", "height", Value(2.0f)},
        {"Cylinder", "radius", Value(1.0f)},
        {"Cylinder", "side", Value(true)},
        {"Cylinder", "top", Value(true)},
        {"Cylinder", "solid", Value(true)},
        {"Cylinder", "resolution", Value(-1)},
        {"Sphere", "radius", Value(1.0f)},
        {"Sphere", "solid", Value(true)},
        {"Sphere", "resolution", Value(-1)},
        {"IndexedFaceSet", "set_coordIndex", Empty<int>()},
        {"IndexedFaceSet", "ccw", Value(true)},
        {"IndexedFaceSet", "colorIndex", Empty<int>()},
        {"IndexedFaceSet", "colorPerVertex", Value(true)},
        {"IndexedFaceSet", "convex", Value(true)},
        {"IndexedFaceSet", "coordIndex", Empty<int>()},
        {"IndexedFaceSet", "creaseAngle", Value(0.0f)},
        {"IndexedFaceSet", "normalIndex", Empty<int>()},
        {"IndexedFaceSet", "normalPerVertex", Value(true)},
        {"IndexedFaceSet", "solid", Value(true)},
        {"IndexedFaceSet", "texCoordIndex", Empty<int>()},
        {"TriangleFanSet", "fanCount", Empty<int>()},
        {"PatchSet", "patchVertices", Value(3)},
        {"IndexedPatchSet", "patchVertices", Value(3)},
        {"IndexedQuadSet", "index", Empty<int>()},
        {"IndexedTriangleSet", "index", Empty<int>()},
        {"IndexedTriangleSet", "set_index", Empty<int>()},
        {"IndexedTriangleFanSet", "index", Empty<int>()},
        {"IndexedTriangleStripSet", "index", Empty<int>()},
        {"TriangleStripSet", "stripCount", Empty<int>()},
        {"TriangleSet", "ccw", Value(true)},
        {"TriangleSet", "colorPerVertex", Value(true)},
        {"TriangleSet", "normalPerVertex", Value(true)},
        {"TriangleSet", "solid", Value(true)},
        {"ElevationGrid", "set_height", Empty<float>()},
        {"ElevationGrid", "height", Empty<float>()},
        {"ElevationGrid", "ccw", Value(true)},
        {"ElevationGrid", "colorPerVertex", Value(true)},
        {"ElevationGrid", "creaseAngle", Value(0.0f)},
        {"ElevationGrid", "normalPerVertex", Value(true)},
        {"ElevationGrid", "solid", Value(true)},
        {"ElevationGrid", "xDimension", Value(0)},
        {"ElevationGrid", "xSpacing", Value(1.0f)},
        {"ElevationGrid", "zDimension", Value(0)},
        {"ElevationGrid", "zSpacing", Value(1.0f)},
        {"Extrusion", "set_crossSection", Empty<Vec2<float>>()},
        {"Extrusion", "set_orientation", Empty<Rotation4<float>>()},
        {"Extrusion", "set_scale", Empty<Vec2<float>>()},
        {"Extrusion", "set_spine", Empty<Vec3<float>>()},
        {"Extrusion", "beginCap", Value(true)},
        {"Extrusion", "ccw", Value(true)},
        {"Extrusion", "convex", Value(true)},
        {"Extrusion", "creaseAngle", Value(0.0f)},
        {"Extrusion", "crossSection", List<Vec2<float>>({{1, 1}, {1, -1}, {-1, -1}, {-1, 1}, {1, 1}})},
        {"Extrusion", "endCap", Value(true)},
        {"Extrusion", "orientation", List<Rotation4<float>>({{0, 0, 1, 0}})},
        {"Extrusion", "scale", List<Vec2<float>>({{1, 1}})},
        {"Extrusion", "solid", Value(true)},
        {"Extrusion", "spine", List<Vec3<float>>({{0, 0, 0}, {0, 1, 0}})},
        {"LineSet", "vertexCount", Empty<int>()},
        {"ClipPlane", "enabled", Value(true)},
        {"Text", "string", Empty<std::string>()},
        {"Text", "length", Empty<float>()},
        {"Text", "maxExtent", Value(0.0f)},
        {"Text", "solid", Value(false)},
        {"Text", "lineBounds", Empty<Vec2<float>>()},
        {"Text", "textBounds", Value(Vec2<float>())},
        {"Text", "origin", Value(Vec3<float>())},
        {"FontStyle", "horizontal", Value(true)},
        {"FontStyle", "language", Value(std::string())},
        {"FontStyle", "leftToRight", Value(true)},
        {"FontStyle", "size", Value(1.0f)},
        {"FontStyle", "spacing", Value(1.0f)},
        {"FontStyle", "style", Value(std::string("PLAIN"))},
        {"FontStyle", "topToBottom", Value(true)},
        {"FontStyle", "type", Value(std::string())},
        {"FontStyle", "resolution", Value(-1)},
        {"FontStyle", "useFTGL", Value(true)},
        {"ClipPlane", "plane", Value(Vec4<float>(0, 1, 0, 0))},
        {"IndexedLineSet", "set_colorIndex", Empty<int>()},
        {"IndexedLineSet", "set_coordIndex", Empty<int>()},
        {"IndexedLineSet", "colorIndex", Empty<int>()},
        {"IndexedLineSet", "colorPerVertex", Value(true)},
        {"IndexedLineSet", "coordIndex", Empty<int>()},
        {"IndexedLineSetAdjacency", "colorPerVertex", Value(true)},
        {"IndexedLineSetAdjacency", "coordIndex", Empty<int>()},
    };
    // Can be created after the rows, as their factories need no context to build the expected
    // fields.
    GeometryTestEnv env;
    for (const DefaultRow& row : rows) {
        // Gives a trace such as "Box.size", which is enough to find the row.
        SCOPED_TRACE(std::string(row.node) + "." + row.field);
        // A new node per row, so that no row can see a value left behind by another.
        SPtr<NodeBase> node = env.Make(row.node);
        ASSERT_TRUE(node);
        // The field is found by name here, not by position, so these rows do not depend on the
        // order that the first test pins down.
        NodeField* field = node->GetField(node->GetFieldIndex(row.field));
        ASSERT_NE(field, nullptr);
        // The expected field is a temporary that lives until the end of this full expression, so
        // the reference passed to Equals stays valid during the call.
        EXPECT_TRUE(field->Equals(*row.expected()));
    }
    // String lists compare only as empty fields, so their values are read.
    SPtr<NodeBase> style = env.Make("FontStyle");
    // Both pairs deduce to a pair of const char* although the literals differ in length, and that
    // common type is what lets the braced list be looped over.
    for (const auto& [name, value] : {std::pair{"family", "SERIF"}, std::pair{"justify", "BEGIN"}}) {
        // dynamic_cast gives null for a field of another class, so the check below covers a
        // missing field and a wrong type at once.
        auto* field = dynamic_cast<MFString*>(style->GetField(style->GetFieldIndex(name)));
        ASSERT_NE(field, nullptr) << name;
        // Compares against a list of exactly one string, so an extra or missing entry fails as
        // well as a wrong one.
        EXPECT_EQ(field->GetValue(), std::vector<std::string>{value}) << name;
    }
    // Node fields start empty.
    SPtr<NodeBase> faces = env.Make("IndexedFaceSet");
    // IndexedFaceSet is the class sampled for this, with its six single-node fields.
    for (const char* name : {"color", "coord", "normal", "texCoord", "fogCoord", "metadata"}) {
        // SFGenericNode gives access to the held node without regard to which kinds of node the
        // field accepts.
        auto* field = dynamic_cast<SFGenericNode*>(faces->GetField(faces->GetFieldIndex(name)));
        ASSERT_NE(field, nullptr) << name;
        EXPECT_TRUE(field->IsEmpty()) << name;
    }
    // attrib holds a list of nodes, so it needs the list class and cannot join the loop above.
    auto* attrib = dynamic_cast<MFGenericNode*>(faces->GetField(faces->GetFieldIndex("attrib")));
    ASSERT_NE(attrib, nullptr);
    EXPECT_TRUE(attrib->IsEmpty());
}

} // namespace
