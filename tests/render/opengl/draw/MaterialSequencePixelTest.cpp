#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "render/opengl/SnapshotPixels.h"

namespace {

using kelvra_snapshot_test::SnapshotPixels;

constexpr int kWidth = 440;
constexpr int kHeight = 80;
constexpr float kDistance = 6.0f;
constexpr float kSpacing = 2.3f;

// One shape of the row: what stands at its place, drawn in the row's order.
struct RowShape {
    const char* what;
    std::string node;
};

const std::string kRed = "Material { diffuseColor 1 0 0 }";
const std::string kBox = "geometry Box { size 1.6 1.6 0.4 }";
// A square whose front faces away from the viewer: what shows is its back face, two-sided lit.
const std::string kBackSquare =
    "geometry IndexedFaceSet { solid FALSE coord Coordinate { point [ -0.8 -0.8 0, -0.8 0.8 0, 0.8 0.8 0, "
    "0.8 -0.8 0 ] } coordIndex [ 0 1 2 3 -1 ] }";

// Shapes whose appearance differs from the one before in every way the draw state tracks: the material's
// colours one by one, a texture replacing the diffuse colour, per-vertex colours taking over the material,
// no material at all (no normals either), and the back faces of a two-sided material.
std::vector<RowShape> Row() {
    return {
        {"red", "Shape { appearance Appearance { material DEF RED " + kRed + " } " + kBox + " }"},
        {"green, shiny and glowing",
         "Shape { appearance Appearance { material Material { diffuseColor 0 1 0 specularColor 1 1 1 "
         "shininess 0.9 emissiveColor 0.3 0 0.3 ambientIntensity 0.8 } } " +
             kBox + " }"},
        {"red of its own node", "Shape { appearance Appearance { material " + kRed + " } " + kBox + " }"},
        {"red, textured",
         "Shape { appearance Appearance { material USE RED texture PixelTexture { image 2 2 3 0x2020FF "
         "0xFFFF20 0x20FFFF 0xFFFFFF } } " +
             kBox + " }"},
        {"red after the texture", "Shape { appearance Appearance { material USE RED } " + kBox + " }"},
        {"red under vertex colours",
         "Shape { appearance Appearance { material USE RED } geometry IndexedFaceSet { coord Coordinate { "
         "point [ -0.8 -0.8 0, 0.8 -0.8 0, 0.8 0.8 0, -0.8 0.8 0 ] } color Color { color [ 0 0 1, 0 1 1, "
         "1 1 0, 1 1 1 ] } coordIndex [ 0 1 2 3 -1 ] } }"},
        {"red after vertex colours", "Shape { appearance Appearance { material USE RED } " + kBox + " }"},
        {"no material", "Shape { " + kBox + " }"},
        {"red after no material", "Shape { appearance Appearance { material USE RED } " + kBox + " }"},
        // Its front is the red of the next one: only the back faces tell them apart.
        {"two-sided, back blue",
         "Shape { appearance Appearance { material TwoSidedMaterial { separateBackColor TRUE diffuseColor 1 0 "
         "0 backDiffuseColor 0 0 1 } } " +
             kBackSquare + " }"},
        {"red on the back", "Shape { appearance Appearance { material USE RED } " + kBackSquare + " }"},
    };
}

float PlaceOf(size_t i, size_t count) {
    return (static_cast<float>(i) - static_cast<float>(count - 1) / 2.0f) * kSpacing;
}

// The row with only the shapes `shown` at their places (the others' places empty); a shape DEFs nothing
// another shown one USEs unless the first of the row is shown.
std::string RowWorld(const std::vector<RowShape>& row, const std::vector<bool>& shown) {
    std::string world =
        "#X3D V3.3 utf8\nPROFILE Full\nViewpoint { position 0 0 " + std::to_string(kDistance) + " }\n";
    for (size_t i = 0; i < row.size(); ++i) {
        if (!shown[i])
            continue;
        std::string node = row[i].node;
        // Alone, a shape that USEs the red material has it of its own.
        if (!shown[0])
            for (size_t at = node.find("USE RED"); at != std::string::npos; at = node.find("USE RED"))
                node.replace(at, 7, kRed);
        world += "Transform { translation " + std::to_string(PlaceOf(i, row.size())) + " 0 0 children " + node +
                 " }\n";
    }
    return world;
}

// The column of the image where the middle of a shape at `place` shows.
int ColumnOf(float place) {
    const float visibleHeight = 2.0f * kDistance * std::tan(0.785398f / 2.0f);
    return kWidth / 2 + static_cast<int>(std::lround(place * static_cast<float>(kHeight) / visibleHeight));
}

bool Black(const std::array<int, 3>& pixel) {
    return pixel[0] + pixel[1] + pixel[2] < 8;
}

// Every shape of the row looks as it does drawn alone: nothing of the shapes before it stays in the
// material, texture, colour or array state its drawing starts from. The shapes do not overlap.
TEST(MaterialSequencePixelTest, EachShapeOfARowLooksAsItDoesAlone) {
    if (!kelvra_gl_test::HaveDisplay())
        GTEST_SKIP() << "no X display";
    const std::vector<RowShape> row = Row();
    SnapshotPixels all("all");
    std::string log;
    ASSERT_TRUE(all.Render(RowWorld(row, std::vector<bool>(row.size(), true)), kWidth, kHeight, log)) << log;
    for (size_t i = 0; i < row.size(); ++i) {
        std::vector<bool> shown(row.size(), false);
        shown[i] = true;
        SnapshotPixels alone("alone" + std::to_string(i));
        ASSERT_TRUE(alone.Render(RowWorld(row, shown), kWidth, kHeight, log)) << log;
        int drawn = 0;
        int differing = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                if (Black(alone.At(x, y)))
                    continue;
                ++drawn;
                differing += all.At(x, y) != alone.At(x, y);
            }
        EXPECT_GT(drawn, 200) << row[i].what;
        EXPECT_EQ(differing, 0) << row[i].what;
        const auto middle = alone.At(ColumnOf(PlaceOf(i, row.size())), kHeight / 2);
        EXPECT_FALSE(Black(middle)) << row[i].what << " is not in its place";
    }
}

// The back of the last square shows the red material, not the blue back of the two-sided one before it.
TEST(MaterialSequencePixelTest, AOneSidedMaterialGivesTheBackFacesItsColourAgain) {
    if (!kelvra_gl_test::HaveDisplay())
        GTEST_SKIP() << "no X display";
    const std::vector<RowShape> row = Row();
    SnapshotPixels all("back");
    std::string log;
    ASSERT_TRUE(all.Render(RowWorld(row, std::vector<bool>(row.size(), true)), kWidth, kHeight, log)) << log;
    const auto twoSided = all.At(ColumnOf(PlaceOf(row.size() - 2, row.size())), kHeight / 2);
    const auto red = all.At(ColumnOf(PlaceOf(row.size() - 1, row.size())), kHeight / 2);
    EXPECT_GT(twoSided[2], 100);
    EXPECT_LT(twoSided[0], 40);
    EXPECT_GT(red[0], 100);
    EXPECT_LT(red[2], 40);
}

// Each shape sets the culling and lighting it needs, whatever the shape before left: a solid square after
// open ones shows nothing from behind, and a lit shape after an unlit one is lit.
TEST(MaterialSequencePixelTest, AShapeStartsFromTheCullingAndLightingItNeedsAfterTheShapeBefore) {
    if (!kelvra_gl_test::HaveDisplay())
        GTEST_SKIP() << "no X display";
    const std::string glowing = "Material { diffuseColor 0 0 0 emissiveColor 0 1 0 }";
    const std::string solidBack = "geometry IndexedFaceSet { solid TRUE coord Coordinate { point [ -0.8 -0.8 0, "
                                  "-0.8 0.8 0, 0.8 0.8 0, 0.8 -0.8 0 ] } coordIndex [ 0 1 2 3 -1 ] }";
    const std::vector<RowShape> row = {
        {"open, from behind", "Shape { appearance Appearance { material " + glowing + " } " + kBackSquare + " }"},
        {"solid, from behind", "Shape { appearance Appearance { material " + glowing + " } " + solidBack + " }"},
        {"unlit", "Shape { " + kBox + " }"},
        {"lit red", "Shape { appearance Appearance { material " + kRed + " } " + kBox + " }"},
    };
    SnapshotPixels all("carried");
    std::string log;
    ASSERT_TRUE(all.Render(RowWorld(row, std::vector<bool>(row.size(), true)), kWidth, kHeight, log)) << log;
    const auto at = [&](size_t i) { return all.At(ColumnOf(PlaceOf(i, row.size())), kHeight / 2); };
    EXPECT_GT(at(0)[1], 100) << row[0].what;
    EXPECT_TRUE(Black(at(1))) << row[1].what;
    EXPECT_GT(at(2)[2], 100) << row[2].what;
    EXPECT_GT(at(3)[0], 100) << row[3].what;
    EXPECT_LT(at(3)[2], 40) << row[3].what;
}

// A static group's display list is replayed from the second frame on, between shapes whose materials the
// draw state holds: the list brings its own material whole, and the shape after it gets its own back.
TEST(MaterialSequencePixelTest, AStaticGroupsListBringsItsMaterialAndTheNextShapeItsOwn) {
    if (!kelvra_gl_test::HaveDisplay())
        GTEST_SKIP() << "no X display";
    const std::string green = "Material { diffuseColor 0 1 0 }";
    const std::vector<RowShape> row = {
        {"red before the list", "Shape { appearance Appearance { material DEF RED " + kRed + " } " + kBox + " }"},
        {"green in the list", "StaticGroup { useDisplayList TRUE children Shape { appearance Appearance { "
                              "material " + green + " } " + kBox + " } }"},
        {"red after the list", "Shape { appearance Appearance { material USE RED } " + kBox + " }"},
    };
    SnapshotPixels all("list");
    std::string log;
    ASSERT_TRUE(all.Render(RowWorld(row, std::vector<bool>(row.size(), true)), kWidth, kHeight, log)) << log;
    const bool greenAt[] = {false, true, false};
    for (size_t i = 0; i < row.size(); ++i) {
        const auto middle = all.At(ColumnOf(PlaceOf(i, row.size())), kHeight / 2);
        EXPECT_EQ(middle[1] > 100 && middle[0] < 40, greenAt[i]) << row[i].what;
        EXPECT_EQ(middle[0] > 100 && middle[1] < 40, !greenAt[i]) << row[i].what;
    }
}

} // namespace
