/*
 * Compares the field tables and the constructors of the appearance, texture, light and background
 * nodes with expectations written out by hand. One test walks each table by index and checks name,
 * type and access, then makes the node and checks that its fields sit at the same indices. Another
 * checks the list of type codes that a node reports. The last builds an expected field for each
 * row and compares it with the one in a newly made node. The environment supplies both the table
 * and the nodes, so both are looked at as one registration.
 */
#include "AppearanceTestEnv.h"

#include "core/fields/FieldCodes.h"
#include "core/fields/MF.h"
#include "core/fields/SF.h"
#include "core/math/Color3.h"
#include "core/math/Color4.h"
#include "core/math/Vec2.h"
#include "core/math/Vec3.h"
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
using namespace core::appearance_test;

namespace {

namespace F = FieldCode;
// Short names for the access codes keep each table row on one line.
constexpr int kInit = AccessCode::InitializeOnly;
constexpr int kIn = AccessCode::InputOnly;
constexpr int kOut = AccessCode::OutputOnly;
constexpr int kInOut = AccessCode::InputOutput;

// One field as the table should describe it. Its position in the list matters as much as its
// contents, because it is compared by index.
struct EntryRow {
    const char* name;
    int type;
    int access;
};

// `number` serves twice: it looks up the table entry, and it must be the type number that a node
// made under the name `node` reports.
struct TableRow {
    const char* node;
    int number;
    std::vector<EntryRow> entries;
};

// To add a field to a node, put its row at the same index as in the node's table. A row inserted
// in the middle shifts the ones after it, and each shifted one then fails. In Shape, for example,
// index 3 must be bboxCenter, an SFVec3f with initialize-only access.
const std::vector<TableRow>& ExpectedTables() {
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid.
    static const std::vector<TableRow> tables = {
        {"Shape",
         186,
         {{"appearance", F::SFNode, kInOut},
          {"geometry", F::SFNode, kInOut},
          {"metadata", F::SFNode, kInOut},
          {"bboxCenter", F::SFVec3f, kInit},
          {"bboxSize", F::SFVec3f, kInit}}},
        {"Appearance",
         2,
         {{"material", F::SFNode, kInOut},
          {"texture", F::SFNode, kInOut},
          {"textureTransform", F::SFNode, kInOut},
          {"lineProperties", F::SFNode, kInOut},
          {"fillProperties", F::SFNode, kInOut},
          {"shaders", F::MFNode, kInOut},
          {"metadata", F::SFNode, kInOut}}},
        {"Material",
         111,
         {{"ambientIntensity", F::SFFloat, kInOut},
          {"diffuseColor", F::SFColor, kInOut},
          {"emissiveColor", F::SFColor, kInOut},
          {"shininess", F::SFFloat, kInOut},
          {"specularColor", F::SFColor, kInOut},
          {"transparency", F::SFFloat, kInOut},
          {"metadata", F::SFNode, kInOut}}},
        {"TwoSidedMaterial",
         223,
         {{"ambientIntensity", F::SFFloat, kInOut},
          {"backAmbientIntensity", F::SFFloat, kInOut},
          {"backDiffuseColor", F::SFColor, kInOut},
          {"backEmissiveColor", F::SFColor, kInOut},
          {"backShininess", F::SFFloat, kInOut},
          {"backSpecularColor", F::SFColor, kInOut},
          {"backTransparency", F::SFFloat, kInOut},
          {"diffuseColor", F::SFColor, kInOut},
          {"emissiveColor", F::SFColor, kInOut},
          {"metadata", F::SFNode, kInOut},
          {"shininess", F::SFFloat, kInOut},
          {"separateBackColor", F::SFBool, kInOut},
          {"specularColor", F::SFColor, kInOut},
          {"transparency", F::SFFloat, kInOut}}},
        {"TextureProperties",
         208,
         {{"anisotropicDegree", F::SFFloat, kInOut},
          {"borderColor", F::SFColorRGBA, kInOut},
          {"borderWidth", F::SFInt32, kInOut},
          {"boundaryModeS", F::SFString, kInOut},
          {"boundaryModeT", F::SFString, kInOut},
          {"boundaryModeR", F::SFString, kInOut},
          {"magnificationFilter", F::SFString, kInOut},
          {"minificationFilter", F::SFString, kInOut},
          {"texturePriority", F::SFFloat, kInOut},
          {"compression", F::SFString, kInit},
          {"format", F::SFString, kInit},
          {"generateMipMaps", F::SFBool, kInit},
          {"metadata", F::SFNode, kInOut}}},
        {"ImageTexture",
         84,
         {{"url", F::MFURL, kInOut},
          {"metadata", F::SFNode, kInOut},
          {"repeatS", F::SFBool, kInit},
          {"repeatT", F::SFBool, kInit},
          {"textureProperties", F::SFNode, kInit},
          {"resolution_changed", F::SFVec2f, kOut}}},
        {"PixelTexture",
         149,
         {{"image", F::SFImage, kInOut},
          {"repeatS", F::SFBool, kInit},
          {"repeatT", F::SFBool, kInit},
          {"textureProperties", F::SFNode, kInit},
          {"metadata", F::SFNode, kInOut}}},
        {"DirectionalLight",
         51,
         {{"ambientIntensity", F::SFFloat, kInOut},
          {"color", F::SFColor, kInOut},
          {"direction", F::SFVec3f, kInOut},
          {"intensity", F::SFFloat, kInOut},
          {"on", F::SFBool, kInOut},
          {"global", F::SFBool, kInOut},
          {"metadata", F::SFNode, kInOut}}},
        {"PointLight",
         154,
         {{"ambientIntensity", F::SFFloat, kInOut},
          {"attenuation", F::SFVec3f, kInOut},
          {"color", F::SFColor, kInOut},
          {"intensity", F::SFFloat, kInOut},
          {"location", F::SFVec3f, kInOut},
          {"on", F::SFBool, kInOut},
          {"radius", F::SFFloat, kInOut},
          {"global", F::SFBool, kInOut},
          {"metadata", F::SFNode, kInOut}}},
        {"SpotLight",
         196,
         {{"ambientIntensity", F::SFFloat, kInOut},
          {"attenuation", F::SFVec3f, kInOut},
          {"beamWidth", F::SFFloat, kInOut},
          {"color", F::SFColor, kInOut},
          {"cutOffAngle", F::SFFloat, kInOut},
          {"direction", F::SFVec3f, kInOut},
          {"intensity", F::SFFloat, kInOut},
          {"location", F::SFVec3f, kInOut},
          {"on", F::SFBool, kInOut},
          {"radius", F::SFFloat, kInOut},
          {"global", F::SFBool, kInOut},
          {"metadata", F::SFNode, kInOut}}},
        {"Background",
         7,
         {{"set_bind", F::SFBool, kIn},
          {"groundAngle", F::MFFloat, kInOut},
          {"groundColor", F::MFColor, kInOut},
          {"backUrl", F::MFURL, kInOut},
          {"bottomUrl", F::MFURL, kInOut},
          {"frontUrl", F::MFURL, kInOut},
          {"leftUrl", F::MFURL, kInOut},
          {"rightUrl", F::MFURL, kInOut},
          {"topUrl", F::MFURL, kInOut},
          {"skyAngle", F::MFFloat, kInOut},
          {"skyColor", F::MFColor, kInOut},
          {"isBound", F::SFBool, kOut},
          {"bindTime", F::SFTime, kOut},
          {"transparency", F::SFFloat, kInOut},
          {"metadata", F::SFNode, kInOut}}},
        {"TextureBackground",
         203,
         {{"set_bind", F::SFBool, kIn},
          {"groundAngle", F::MFFloat, kInOut},
          {"groundColor", F::MFColor, kInOut},
          {"backTexture", F::SFNode, kInOut},
          {"backTextureTransform", F::SFNode, kInOut},
          {"bottomTexture", F::SFNode, kInOut},
          {"bottomTextureTransform", F::SFNode, kInOut},
          {"frontTexture", F::SFNode, kInOut},
          {"frontTextureTransform", F::SFNode, kInOut},
          {"leftTexture", F::SFNode, kInOut},
          {"leftTextureTransform", F::SFNode, kInOut},
          {"rightTexture", F::SFNode, kInOut},
          {"rightTextureTransform", F::SFNode, kInOut},
          {"topTexture", F::SFNode, kInOut},
          {"topTextureTransform", F::SFNode, kInOut},
          {"skyAngle", F::MFFloat, kInOut},
          {"skyColor", F::MFColor, kInOut},
          {"transparency", F::SFFloat, kInOut},
          {"isBound", F::SFBool, kOut},
          {"bindTime", F::SFTime, kOut},
          {"metadata", F::SFNode, kInOut}}},
    };
    return tables;
}

TEST(AppearanceFieldTablesTest, NamesOrderTypesAndAccessMatch) {
    AppearanceTestEnv env;
    for (const TableRow& expected : ExpectedTables()) {
        // Adds the node's name to each failure message in this scope, since the checks below show
        // just values and indices.
        SCOPED_TRACE(expected.node);
        const NodeData* data = env.table.GetNodeData(expected.number);
        // Has to stop the test and not merely report, because `data` is dereferenced right after.
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->GetName(), expected.node);
        // The counts must agree before the loop starts: it runs over the expected entries and
        // would otherwise ask the table for an index it may not have. It also catches a field that
        // the table has and the list lacks.
        ASSERT_EQ(data->GetEntryCount(), expected.entries.size());
        for (size_t i = 0; i < expected.entries.size(); ++i) {
            const FieldData* entry = data->GetEntry(static_cast<uint16_t>(i));
            // A second trace inside the first, so a failure names both the node and the field.
            SCOPED_TRACE(expected.entries[i].name);
            EXPECT_EQ(entry->GetName(), expected.entries[i].name);
            EXPECT_EQ(entry->GetTypeCode(), expected.entries[i].type);
            EXPECT_EQ(entry->GetAccessCode(), expected.entries[i].access);
        }
        // From here the check moves from the table to a real node, made by name and not by number,
        // which ties the two ways of finding a type together.
        SPtr<NodeBase> node = env.Make(expected.node);
        ASSERT_TRUE(node);
        EXPECT_EQ(node->GetNodeType(), expected.number);
        // Asks the node for its fields by the same indices. A table and a node that list their
        // fields in different orders would show up here as a wrong type or a null field. Two
        // neighbours of the same type, such as diffuseColor and emissiveColor, could be swapped
        // without this loop noticing, as it compares just types.
        for (size_t i = 0; i < expected.entries.size(); ++i) {
            NodeField* field = node->GetField(static_cast<uint16_t>(i));
            ASSERT_NE(field, nullptr) << expected.entries[i].name;
            EXPECT_EQ(field->GetType(), expected.entries[i].type) << expected.entries[i].name;
        }
    }
}

// The order of the codes counts, since whole vectors are compared. A node that reports the right
// codes in another order fails.
TEST(AppearanceFieldTablesTest, AbstractTypeCodesInOrder) {
    const std::vector<std::pair<const char*, std::vector<int>>> rows = {
        {"Shape", {33, 6, 51, 4}},      {"Appearance", {33, 0}},
        {"Material", {33, 1, 28}},      {"TwoSidedMaterial", {33, 1, 28}},
        {"TextureProperties", {33}},    {"ImageTexture", {33, 55, 56, 62}},
        {"PixelTexture", {33, 55, 56}}, {"DirectionalLight", {33, 6, 27}},
        {"PointLight", {33, 6, 27}},    {"SpotLight", {33, 6, 27}},
        {"Background", {33, 3, 2}},     {"TextureBackground", {33, 3, 2}},
    };
    AppearanceTestEnv env;
    for (const auto& [name, codes] : rows) {
        SPtr<NodeBase> node = env.Make(name);
        ASSERT_TRUE(node) << name;
        // Starts empty for each node, so codes from the node before can't mix in.
        std::vector<int> types;
        node->GetTypes(types);
        EXPECT_EQ(types, codes) << name;
        // Asks for each listed code singly as well, so that `GetTypes` and `IsOfType` have to
        // agree.
        for (int code : codes)
            EXPECT_TRUE(node->IsOfType(code)) << name << " " << code;
        // 99 is in none of the lists above, so this shows that `IsOfType` can also say no.
        EXPECT_FALSE(node->IsOfType(99)) << name;
    }
}

// Holds a function that makes the expected field, and not the field itself. A `unique_ptr` can't
// be copied, and the rows are copied out of an initializer list into their vector; a
// `std::function` can be.
struct DefaultRow {
    const char* node;
    const char* field;
    std::function<std::unique_ptr<NodeField>()> expected;
};

// The argument's type picks the field type: `0.2f` makes an `SF<float>`, `0` an `SF<int>` and
// `0.0` an `SF<double>`. The literal in a row therefore has to have the exact type of the field.
// Text is wrapped in `std::string`, because a bare literal would be taken as `const char*`.
template <class T> std::function<std::unique_ptr<NodeField>()> Value(T value) {
    // Captures a copy, as the argument is gone by the time the function is called.
    return [value] { return std::make_unique<SF<T>>(value); };
}
// The counterpart of `Value` for fields with many values. Callers spell out the vector type,
// because `T` can't be deduced from a bare pair of braces, and an empty list needs it most.
template <class T> std::function<std::unique_ptr<NodeField>()> Values(std::vector<T> values) {
    return [values] {
        // The field is made empty and then filled through the reference that `GetValue` gives.
        auto field = std::make_unique<MF<T>>();
        field->GetValue() = values;
        return field;
    };
}

using C3 = Color3<float>;
using V3 = Vec3<float>;

TEST(AppearanceFieldTablesTest, ConstructorsSetTheDefaults) {
    // A row can be added in any order, as the field is found by name and each row gets its own
    // node. The rows are a selection: TwoSidedMaterial, for one, has no row for shininess.
    const std::vector<DefaultRow> rows = {
        {"Shape", "bboxCenter", Value(V3(0, 0, 0))},
        {"Shape", "bboxSize", Value(V3(-1, -1, -1))},
        {"Material", "ambientIntensity", Value(0.2f)},
        {"Material", "diffuseColor", Value(C3(0.8f, 0.8f, 0.8f))},
        {"Material", "emissiveColor", Value(C3(0, 0, 0))},
        {"Material", "shininess", Value(0.2f)},
        {"Material", "specularColor", Value(C3(0, 0, 0))},
        {"Material", "transparency", Value(0.0f)},
        {"TwoSidedMaterial", "backAmbientIntensity", Value(0.2f)},
        {"TwoSidedMaterial", "backDiffuseColor", Value(C3(0.8f, 0.8f, 0.8f))},
        {"TwoSidedMaterial", "backShininess", Value(0.2f)},
        {"TwoSidedMaterial", "backTransparency", Value(0.0f)},
        {"TwoSidedMaterial", "diffuseColor", Value(C3(0.8f, 0.8f, 0.8f))},
        {"TwoSidedMaterial", "separateBackColor", Value(false)},
        {"TextureProperties", "anisotropicDegree", Value(1.0f)},
        {"TextureProperties", "borderColor", Value(Color4<float>(0, 0, 0, 0))},
        {"TextureProperties", "borderWidth", Value(0)},
        {"TextureProperties", "boundaryModeS", Value(std::string("REPEAT"))},
        {"TextureProperties", "boundaryModeT", Value(std::string("REPEAT"))},
        {"TextureProperties", "boundaryModeR", Value(std::string("REPEAT"))},
        {"TextureProperties", "magnificationFilter", Value(std::string("FASTEST"))},
        {"TextureProperties", "minificationFilter", Value(std::string("FASTEST"))},
        {"TextureProperties", "texturePriority", Value(0.0f)},
        {"TextureProperties", "compression", Value(std::string("DEFAULT"))},
        {"TextureProperties", "format", Value(std::string())},
        {"TextureProperties", "generateMipMaps", Value(false)},
        {"ImageTexture", "repeatS", Value(true)},
        {"ImageTexture", "repeatT", Value(true)},
        {"ImageTexture", "resolution_changed", Value(Vec2<float>(-1, -1))},
        {"PixelTexture", "repeatS", Value(true)},
        {"PixelTexture", "repeatT", Value(true)},
        {"DirectionalLight", "ambientIntensity", Value(0.0f)},
        {"DirectionalLight", "color", Value(C3(1, 1, 1))},
        {"DirectionalLight", "direction", Value(V3(0, 0, -1))},
        {"DirectionalLight", "intensity", Value(1.0f)},
        {"DirectionalLight", "on", Value(true)},
        {"DirectionalLight", "global", Value(false)},
        {"PointLight", "attenuation", Value(V3(1, 0, 0))},
        {"PointLight", "location", Value(V3(0, 0, 0))},
        {"PointLight", "radius", Value(100.0f)},
        {"PointLight", "global", Value(true)},
        {"SpotLight", "beamWidth", Value(1.570796f)},
        {"SpotLight", "cutOffAngle", Value(0.785398f)},
        {"SpotLight", "direction", Value(V3(0, 0, -1))},
        {"SpotLight", "radius", Value(100.0f)},
        {"SpotLight", "global", Value(true)},
        {"Background", "skyColor", Values(std::vector<C3>{C3(0, 0, 0)})},
        {"Background", "groundColor", Values(std::vector<C3>{})},
        {"Background", "transparency", Value(0.0f)},
        {"Background", "isBound", Value(false)},
        {"Background", "bindTime", Value(0.0)},
        {"TextureBackground", "skyColor", Values(std::vector<C3>{C3(0, 0, 0)})},
        {"TextureBackground", "skyAngle", Values(std::vector<float>{})},
    };
    AppearanceTestEnv env;
    for (const DefaultRow& row : rows) {
        // Gives failures a label such as "Material.shininess".
        SCOPED_TRACE(std::string(row.node) + "." + row.field);
        // Made anew for each row, so what is compared comes from the constructor and not from an
        // earlier row.
        SPtr<NodeBase> node = env.Make(row.node);
        ASSERT_TRUE(node);
        NodeField* field = AppearanceTestEnv::Get(*node, row.field);
        // Catches a field name that the node doesn't have before the comparison dereferences it.
        ASSERT_NE(field, nullptr);
        // Compares through the base class, so one loop serves all the value types. The expected
        // field is a temporary that lives until the end of this statement, long enough for the
        // comparison.
        EXPECT_TRUE(field->Equals(*row.expected()));
    }
    // The node fields are checked apart from the rows, since their default is to hold no node,
    // which `Value` has no literal for.
    SPtr<NodeBase> appearance = env.Make("Appearance");
    // Lists the single-node fields. shaders is not among them: the table above gives it the type
    // MFNode, and the cast below is to the single-node class.
    for (const char* name : {"material", "texture", "textureTransform", "lineProperties", "fillProperties"}) {
        // The cast gives null both for a missing field and for one of another class, so the one
        // check below covers the two cases.
        auto* field = dynamic_cast<SFGenericNode*>(AppearanceTestEnv::Get(*appearance, name));
        ASSERT_NE(field, nullptr) << name;
        EXPECT_TRUE(field->IsEmpty()) << name;
    }
}

} // namespace
