/*
 * Checks the numeric field codes from three sides: names to codes, codes back to names, and the
 * field objects that CreateField makes for a code. Several tests sweep the codes 0 to 63, so a
 * code added or dropped shows up here. The remaining tests look at the values of new fields and at
 * the fields that depend on an owner node.
 */
#include "core/fields/CreateField.h"
#include "core/fields/FieldTypeFromName.h"
#include "core/fields/MFDouble.h"
#include "core/fields/MFString.h"
#include "core/fields/PixelImage.h"
#include "core/fields/SFDouble.h"
#include "core/fields/SFURL.h"
#include "core/math/Matrix3.h"
#include "core/math/Matrix4.h"
#include "core/math/Rotation4.h"

#include "../support/TestNodes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace core {
namespace {

// 63 is the answer for a name that does not match. Case and trailing blanks count, so "sfbool" and
// "SFBool " both fail.
TEST(FieldTypeFromName, MapsExactNamesOnly) {
    const struct {
        const char* name;
        int code;
    } cases[] = {
        {"SFImage", 9},  {"MFScript", 44}, {"SFURL", 13},   {"SFBool", 0},    {"MFMatrix4d", 55},
        {"MFImage", 63}, {"sfbool", 63},   {"SFBool ", 63}, {"", 63},         {"SFScript", 63},
        {"MFNode", 42},  {"SFNode", 10},   {"MFURL", 45},   {"SFDouble", 18}, {"SFTime", 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FieldTypeFromName(c.name), c.code) << '"' << c.name << '"';
}

TEST(FieldTypeFromName, EveryNamedCodeRoundTrips) {
    int named = 0;
    for (int code = 0; code < 64; ++code) {
        const std::string_view name = FieldTypeName(code);
        if (name.empty())
            continue;
        ++named;
        EXPECT_EQ(FieldTypeFromName(name), code) << name;
    }
    // The loop skips codes without a name, so this count is what notices a name that has gone
    // missing.
    EXPECT_EQ(named, 44);
}

// Covers gaps inside the range, such as 11 and 43, as well as values outside it, such as 64 and
// -1.
TEST(CreateField, CodesWithoutClassGiveNull) {
    for (int code : {11, 43, 24, 31, 56, 62, 63, 64, -1, 1000})
        EXPECT_EQ(CreateField(code, nullptr), nullptr) << code;
}

TEST(CreateField, MadeFieldsAnswerTheirCode) {
    for (int code = 0; code < 64; ++code) {
        // Url fields, 13 and 45, come back null without a node, and the node fields 10 and 42 are
        // made with an owner in a later test.
        if (code == 10 || code == 42 || code == 12 || code == 44 || code == 13 || code == 45)
            continue;
        std::unique_ptr<NodeField> field(CreateField(code, nullptr));
        // Code 41 is the exception: it has no name, yet a field is made for it.
        if (FieldTypeName(code).empty() && code != 41) {
            EXPECT_EQ(field, nullptr) << code;
            continue;
        }
        ASSERT_NE(field, nullptr) << code;
        EXPECT_EQ(field->GetType(), code);
        // The code itself tells the two kinds apart: SFDouble is 18 and single valued, MFMatrix4d
        // is 55 and multiple valued.
        EXPECT_EQ(field->IsSingleValued(), code < 32);
    }
}

// Both hold a double, but SFTime is made as SF<double> and SFDouble as a class of its own, so
// casting one to the other gives null.
TEST(CreateField, TimeAndDoubleAreSeparateClasses) {
    std::unique_ptr<NodeField> time(CreateField(FieldCode::SFTime, nullptr));
    std::unique_ptr<NodeField> dbl(CreateField(FieldCode::SFDouble, nullptr));
    EXPECT_NE(dynamic_cast<SF<double>*>(time.get()), nullptr);
    EXPECT_EQ(dynamic_cast<SFDouble*>(time.get()), nullptr);
    EXPECT_NE(dynamic_cast<SFDouble*>(dbl.get()), nullptr);
    std::unique_ptr<NodeField> mdbl(CreateField(FieldCode::MFDouble, nullptr));
    EXPECT_NE(dynamic_cast<MFDouble*>(mdbl.get()), nullptr);
    std::unique_ptr<NodeField> strings(CreateField(FieldCode::MFString, nullptr));
    EXPECT_NE(dynamic_cast<MFString*>(strings.get()), nullptr);
}

TEST(CreateField, DefaultValues) {
    std::unique_ptr<NodeField> rotation(CreateField(FieldCode::SFRotation, nullptr));
    const auto& r = static_cast<SF<Rotation4<float>>&>(*rotation).GetValue();
    EXPECT_EQ(r, Rotation4<float>(0, 0, 1, 0));

    std::unique_ptr<NodeField> m4(CreateField(FieldCode::SFMatrix4f, nullptr));
    const auto& m = static_cast<SF<Matrix4<float>>&>(*m4).GetValue();
    EXPECT_EQ(m.kind, 1);
    // In a 4x4 matrix the indices 0, 5, 10 and 15 form the diagonal; in the 3x3 one below they are
    // 0, 4 and 8.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m.e[i], (i % 5 == 0) ? 1.0f : 0.0f) << i;

    std::unique_ptr<NodeField> m3(CreateField(FieldCode::SFMatrix3d, nullptr));
    const auto& md = static_cast<SF<Matrix3<double>>&>(*m3).GetValue();
    EXPECT_EQ(md.kind, 1);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(md.e[i], (i % 4 == 0) ? 1.0 : 0.0) << i;

    // Built directly, because CreateField returns null for a url field without a node. An id of -1
    // means that no request belongs to the url.
    SFURL url(nullptr);
    EXPECT_EQ(url.GetValue().requestId, -1);
    EXPECT_TRUE(url.GetValue().url.empty());

    std::unique_ptr<NodeField> image(CreateField(FieldCode::SFImage, nullptr));
    const PixelImage& img = static_cast<SF<PixelImage>&>(*image).GetValue();
    EXPECT_EQ(img.GetWidth(), 0);
    EXPECT_EQ(img.GetHeight(), 0);
    EXPECT_EQ(img.GetComponents(), 0);
    EXPECT_TRUE(img.GetPixels().empty());
}

TEST(CreateField, UrlFieldsNeedANode) {
    EXPECT_EQ(CreateField(FieldCode::SFURL, nullptr), nullptr);
    EXPECT_EQ(CreateField(FieldCode::MFURL, nullptr), nullptr);
}

TEST(PixelImage, ResizeKeepsValuesAndZeroFills) {
    PixelImage image;
    image.Resize(2);
    image.SetPixel(0, 7);
    image.SetPixel(1, 9);
    image.SetPixel(2, 11); // past the end: ignored
    image.Resize(4);
    EXPECT_EQ(image.GetPixels(), (std::vector<int32_t>{7, 9, 0, 0}));
}

// Two new fields hold no nodes and so compare equal. The context and the owner are declared first
// and thereby outlive the fields that point to the owner.
TEST(CreateField, NodeFieldsCompareByTheirNodes) {
    graphtest::TestContext top;
    graphtest::TestNode owner(&top);
    for (int code : {FieldCode::SFNode, FieldCode::MFNode}) {
        std::unique_ptr<NodeField> a(CreateField(code, &owner));
        std::unique_ptr<NodeField> b(CreateField(code, &owner));
        ASSERT_NE(a, nullptr) << code;
        EXPECT_EQ(a->GetType(), code);
        EXPECT_EQ(a->GetOwnerNode(), &owner);
        EXPECT_TRUE(a->Equals(*b)) << code;
    }
}

} // namespace
} // namespace core
