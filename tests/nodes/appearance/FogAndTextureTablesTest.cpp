/*
 * Holds the expected field table of each listed fog, vertex attribute, property, texture
 * coordinate, texture transform and texture node as data, and compares it with what the registered
 * classes provide. The first test walks those rows and checks class name, number, type codes,
 * field order, access and default values, both in the class's table and on nodes made from it. The
 * second sends nodes of fitting and wrong categories to node fields and checks that each is either
 * stored silently or refused with a message. Adding or moving a field in a class means changing
 * its row here at the same position.
 */
#include "AppearanceTestEnv.h"

#include "core/fields/FieldCodes.h"
#include "core/fields/MF.h"
#include "core/fields/SF.h"
#include "core/math/Color3.h"
#include "core/math/Matrix3.h"
#include "core/math/Matrix4.h"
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
#include <vector>

using namespace core;
using namespace core::appearance_test;

namespace {

namespace F = FieldCode;
// Short names for the access codes, to keep the table rows below readable.
constexpr int kInit = AccessCode::InitializeOnly;
constexpr int kIn = AccessCode::InputOnly;
constexpr int kOut = AccessCode::OutputOnly;
constexpr int kInOut = AccessCode::InputOutput;

using Expected = std::function<std::unique_ptr<NodeField>()>;

// Returns a factory, not a field, because a row has to be copyable to go through a vector's
// initializer list, and a unique_ptr member would prevent that. T is deduced from the argument, so
// the literal matters: 0.0f makes an SF<float> for an SFFloat row, 0.0 an SF<double> for an SFTime
// row, and text must be wrapped in std::string or T would become a character pointer.
template <class T> Expected Value(T value) {
    return [value] { return std::make_unique<SF<T>>(value); };
}
// The counterpart for list fields, whose default is an empty list. There is no argument to deduce
// from, so the element type has to be written out.
template <class T> Expected Empty() {
    return [] { return std::make_unique<MF<T>>(); };
}

// One field of a class. The type is compared twice, with the class's table and with the field of a
// made node. A row without a value skips only the comparison of defaults; the url row of
// MovieTexture does this too, although it holds no node.
struct EntryRow {
    const char* name;
    int type;
    int access;
    Expected value; // the constructor's default; null where the field holds a node
};

// One node class. The number serves both to look up the class data and to create a node, and the
// position of a row in entries is the field index it is checked against.
struct TableRow {
    const char* node;
    int number;
    std::vector<int> types; // abstract type codes in GetTypes order
    std::vector<EntryRow> entries;
};

// Shared by the tables below, but its position differs: it comes first in the vertex attribute
// classes and last in most others, so it has to be placed by hand in each list.
const EntryRow kMetadata{"metadata", F::SFNode, kInOut, nullptr};

const std::vector<TableRow>& ExpectedTables() {
    // Built on the first call and kept for the rest of the run, so the reference returned stays
    // valid. The rows of each class stand in index order; a field put in the wrong place shifts
    // those after it and makes each of them fail.
    static const std::vector<TableRow> tables = {
        {"Fog",
         63,
         {33, 3, 15},
         {{"color", F::SFColor, kInOut, Value(Color3<float>(1, 1, 1))},
          {"fogType", F::SFString, kInOut, Value(std::string("LINEAR"))},
          {"visibilityRange", F::SFFloat, kInOut, Value(0.0f)},
          {"startDistance", F::SFFloat, kInOut, Value(0.0f)},
          {"set_bind", F::SFBool, kIn, Value(false)},
          {"isBound", F::SFBool, kOut, Value(false)},
          {"bindTime", F::SFTime, kOut, Value(0.0)},
          kMetadata}},
        {"LocalFog",
         109,
         {33, 6, 15},
         {{"color", F::SFColor, kInOut, Value(Color3<float>(1, 1, 1))},
          {"enabled", F::SFBool, kInOut, Value(true)},
          {"fogType", F::SFString, kInOut, Value(std::string("LINEAR"))},
          {"visibilityRange", F::SFFloat, kInOut, Value(0.0f)},
          {"startDistance", F::SFFloat, kInOut, Value(0.0f)},
          kMetadata}},
        {"FogCoordinate", 62, {33, 18}, {{"depth", F::MFFloat, kInOut, Empty<float>()}, kMetadata}},
        {"FloatVertexAttribute",
         61,
         {33, 18, 63},
         {kMetadata,
          {"name", F::SFString, kInOut, Value(std::string())},
          {"numComponents", F::SFInt32, kInOut, Value(0)},
          {"value", F::MFFloat, kInOut, Empty<float>()}}},
        {"Matrix3VertexAttribute",
         112,
         {33, 18, 63},
         {kMetadata,
          {"name", F::SFString, kInOut, Value(std::string())},
          {"value", F::MFMatrix3f, kInOut, Empty<Matrix3<float>>()}}},
        {"Matrix4VertexAttribute",
         113,
         {33, 18, 63},
         {kMetadata,
          {"name", F::SFString, kInOut, Value(std::string())},
          {"value", F::MFMatrix4f, kInOut, Empty<Matrix4<float>>()}}},
        {"FillProperties",
         60,
         {33, 1},
         {{"filled", F::SFBool, kInOut, Value(true)},
          {"hatchColor", F::SFColor, kInOut, Value(Color3<float>(1, 1, 1))},
          {"hatched", F::SFBool, kInOut, Value(true)},
          {"hatchStyle", F::SFInt32, kInOut, Value(1)},
          kMetadata}},
        {"LineProperties",
         106,
         {33, 1},
         {{"applied", F::SFBool, kInOut, Value(true)},
          {"linetype", F::SFInt32, kInOut, Value(1)},
          {"linewidthScaleFactor", F::SFFloat, kInOut, Value(0.0f)},
          kMetadata}},
        {"PointProperties",
         155,
         {33, 1},
         {{"pointSize", F::SFFloat, kInOut, Value(1.0f)},
          {"pointAttenuation", F::SFVec3f, kInOut, Value(Vec3<float>(1, 0, 0))},
          {"pointFadeThreshold", F::SFFloat, kInOut, Value(1.0f)},
          kMetadata}},
        {"TextureCoordinate",
         204,
         {33, 18, 54},
         {{"point", F::MFVec2f, kInOut, Empty<Vec2<float>>()}, kMetadata}},
        {"TextureCoordinate3D",
         205,
         {33, 18, 54},
         {{"point", F::MFVec3f, kInOut, Empty<Vec3<float>>()}, kMetadata}},
        {"TextureCoordinate4D",
         206,
         {33, 18, 54},
         {{"point", F::MFVec4f, kInOut, Empty<Vec4<float>>()}, kMetadata}},
        {"TextureCoordinateGenerator",
         207,
         {33, 18, 54},
         {{"mode", F::SFString, kInOut, Value(std::string("SPHERE"))},
          {"parameter", F::MFFloat, kInOut, Empty<float>()},
          kMetadata}},
        {"MultiTextureCoordinate", 124, {33, 18, 54}, {{"texCoord", F::MFNode, kInOut, nullptr}, kMetadata}},
        {"TextureTransform",
         209,
         {33, 1, 58},
         {{"center", F::SFVec2f, kInOut, Value(Vec2<float>(0, 0))},
          {"rotation", F::SFFloat, kInOut, Value(0.0f)},
          {"scale", F::SFVec2f, kInOut, Value(Vec2<float>(1, 1))},
          {"translation", F::SFVec2f, kInOut, Value(Vec2<float>(0, 0))},
          kMetadata}},
        {"TextureTransform3D",
         210,
         {33, 1, 58},
         {{"center", F::SFVec3f, kInOut, Value(Vec3<float>(0, 0, 0))},
          {"rotation", F::SFRotation, kInOut, Value(Rotation4<float>(0, 0, 1, 0))},
          {"scale", F::SFVec3f, kInOut, Value(Vec3<float>(1, 1, 1))},
          {"translation", F::SFVec3f, kInOut, Value(Vec3<float>(0, 0, 0))},
          kMetadata}},
        {"TextureTransformMatrix3D",
         211,
         {33, 1, 58},
         {{"matrix", F::SFMatrix4f, kInOut, Value(Matrix4<float>())}, kMetadata}},
        {"MultiTextureTransform",
         125,
         {33, 1, 58},
         {{"textureTransform", F::MFNode, kInOut, nullptr}, kMetadata}},
        {"MultiTexture",
         123,
         {33, 55},
         {{"alpha", F::SFFloat, kInOut, Value(1.0f)},
          {"color", F::SFColor, kInOut, Value(Color3<float>(1, 1, 1))},
          {"function", F::MFString, kInOut, Empty<std::string>()},
          {"mode", F::MFString, kInOut, Empty<std::string>()},
          {"source", F::MFString, kInOut, Empty<std::string>()},
          {"texture", F::MFNode, kInOut, nullptr},
          kMetadata}},
        {"MovieTexture",
         122,
         {33, 59, 53, 55, 56, 62},
         {{"loop", F::SFBool, kInOut, Value(false)},
          {"speed", F::SFFloat, kInOut, Value(1.0f)},
          {"startTime", F::SFTime, kInOut, Value(0.0)},
          {"stopTime", F::SFTime, kInOut, Value(0.0)},
          {"url", F::MFURL, kInOut, nullptr},
          {"repeatS", F::SFBool, kInit, Value(true)},
          {"repeatT", F::SFBool, kInit, Value(true)},
          {"duration_changed", F::SFTime, kOut, Value(-1.0)},
          {"isActive", F::SFBool, kOut, Value(false)},
          {"pauseTime", F::SFTime, kInOut, Value(0.0)},
          {"resumeTime", F::SFTime, kInOut, Value(0.0)},
          {"isPaused", F::SFBool, kOut, Value(false)},
          {"elapsedTime", F::SFTime, kOut, Value(0.0)},
          {"textureProperties", F::SFNode, kInit, nullptr},
          kMetadata,
          {"description", F::SFString, kInOut, Value(std::string())},
          {"playbackFraction", F::SFFloat, kOut, Value(-1.0f)},
          {"resolution_changed", F::SFVec2f, kOut, Value(Vec2<float>(-1, -1))},
          {"enableVFW", F::SFBool, kInit, Value(false)}}},
    };
    return tables;
}

TEST(FogAndTextureTablesTest, NamesOrderTypesAccessAndDefaultsMatch) {
    AppearanceTestEnv env;
    for (const TableRow& expected : ExpectedTables()) {
        SCOPED_TRACE(expected.node);
        // Looked up by number first, so that the name and number stored in the class data can then
        // be checked against the row.
        const NodeData* data = env.table.GetNodeData(expected.number);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->GetName(), expected.node);
        EXPECT_EQ(data->GetTypeNumber(), expected.number);
        // An assertion, because the loop below uses the row index on the class's table and would
        // run past its end if the counts differed. A failure here ends the whole test, so the
        // classes after it are not checked in that run.
        ASSERT_EQ(data->GetEntryCount(), expected.entries.size());

        // Made by number as well as by name.
        SPtr<NodeBase> byNumber(env.table.CreateNode(expected.number, env.root.Get()));
        ASSERT_TRUE(byNumber);
        // Compares addresses: the node must refer to the one registered table and not to a copy of
        // it.
        EXPECT_EQ(byNumber->GetNodeData(), data);
        SPtr<NodeBase> node = env.Make(expected.node);
        ASSERT_TRUE(node);
        EXPECT_EQ(node->GetNodeType(), expected.number);
        std::vector<int> types;
        node->GetTypes(types);
        // GetTypes fills the vector in a fixed order, and the comparison includes that order.
        EXPECT_EQ(types, expected.types);
        // IsOfType answers separately from GetTypes, so each listed code is asked again to show
        // that the two agree.
        for (int code : expected.types)
            EXPECT_TRUE(node->IsOfType(code)) << code;

        for (size_t i = 0; i < expected.entries.size(); ++i) {
            const EntryRow& row = expected.entries[i];
            SCOPED_TRACE(row.name);
            const FieldData* entry = data->GetEntry(static_cast<uint16_t>(i));
            EXPECT_EQ(entry->GetName(), row.name);
            EXPECT_EQ(entry->GetTypeCode(), row.type);
            EXPECT_EQ(entry->GetAccessCode(), row.access);
            // The same index must reach the matching field on the node itself, so a table entry
            // tied to the wrong member shows up in the type or in the default value.
            NodeField* field = node->GetField(static_cast<uint16_t>(i));
            ASSERT_NE(field, nullptr);
            EXPECT_EQ(field->GetType(), row.type);
            // False for the rows given nullptr, since a std::function made from nullptr is empty
            // and calling it would throw.
            if (row.value) {
                // The expected field is created just for this comparison and lives until the end
                // of the statement, long enough for Equals to read it through the base type.
                EXPECT_TRUE(field->Equals(*row.value()));
            }
        }
    }
}

// Routes and scripts reach these fields through their input handlers, which must refuse a node
// of another category as the readers do.
TEST(FogAndTextureTablesTest, NodeFieldsRefuseOtherCategoriesOnEvents) {
    // One delivery: a node of type offered is sent to field on node, and accepted says whether it
    // must end up stored there.
    struct Case {
        const char* node;
        const char* field;
        const char* offered;
        bool accepted;
    };
    // Names that look alike do not decide the outcome: a Coordinate is refused where texture
    // coordinates are wanted. A MultiTexture is accepted inside another MultiTexture, so nesting
    // is allowed at this level.
    const std::vector<Case> cases = {
        {"MultiTextureCoordinate", "texCoord", "TextureCoordinate4D", true},
        {"MultiTextureCoordinate", "texCoord", "TextureCoordinateGenerator", true},
        {"MultiTextureCoordinate", "texCoord", "Coordinate", false},
        {"MultiTextureCoordinate", "texCoord", "TextureTransform", false},
        {"MultiTextureTransform", "textureTransform", "TextureTransformMatrix3D", true},
        {"MultiTextureTransform", "textureTransform", "TextureCoordinate", false},
        {"MultiTexture", "texture", "MultiTexture", true},
        {"MultiTexture", "texture", "MovieTexture", true},
        {"MultiTexture", "texture", "Material", false},
        {"MovieTexture", "textureProperties", "TextureTransform", false},
    };
    // One environment serves all the cases, so the log has to be emptied after each of them.
    AppearanceTestEnv env;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.node) + "." + c.field + " <- " + c.offered);
        SPtr<NodeBase> node = env.Make(c.node);
        SPtr<NodeBase> offered = env.Make(c.offered);
        ASSERT_TRUE(node && offered);
        // Fetched before the event and read after it, so the handler has to change this field
        // object in place.
        NodeField* field = AppearanceTestEnv::Get(*node, c.field);
        ASSERT_NE(field, nullptr);
        // The event value must have the same shape as the field, a list or a single node. The
        // field's own type code decides, and it also makes the casts below valid.
        if (field->GetType() == F::MFNode) {
            MFGenericNode value(nullptr);
            value.AddNode(offered.Get());
            AppearanceTestEnv::Set(*node, c.field, value);
            // A fresh node starts with no entry, so after a refusal nothing may be found at index
            // 0.
            EXPECT_EQ(static_cast<MFGenericNode*>(field)->GetNode(0), c.accepted ? offered.Get() : nullptr);
        } else {
            SFGenericNode value(nullptr);
            value.SetNode(offered.Get());
            AppearanceTestEnv::Set(*node, c.field, value);
            EXPECT_EQ(static_cast<SFGenericNode*>(field)->GetNode(), c.accepted ? offered.Get() : nullptr);
        }
        // Tests both directions at once: a refusal must be reported and an accepted node must not
        // be. Taking the log also clears it; without that, the message from the refused
        // TextureTransform would still be there for the accepted TextureTransformMatrix3D that
        // follows.
        EXPECT_EQ(env.TakeLog().find("is not allowed in field") != std::string::npos, !c.accepted);
    }
}

} // namespace
