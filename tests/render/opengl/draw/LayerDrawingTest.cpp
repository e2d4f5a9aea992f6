#include <gtest/gtest.h>

#include <array>
#include <string>

#include "render/opengl/SnapshotPixels.h"

namespace {

using kelvra_snapshot_test::SnapshotPixels;

// An unlit shape in one flat colour.
std::string Flat(const std::string& colour, const std::string& geometry, const std::string& extra = "") {
    return "Shape { appearance Appearance { material Material { diffuseColor 0 0 0 emissiveColor " + colour + " " +
           extra + " } } geometry " + geometry + " }";
}

std::string At(float z, const std::string& child) {
    return "Transform { translation 0 0 " + std::to_string(z) + " children " + child + " }";
}

class LayerDrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!kelvra_gl_test::HaveDisplay())
            GTEST_SKIP() << "no X display";
    }
    bool Draw(const std::string& body) {
        std::string log;
        const bool ok = pixels.Render("#X3D V3.0 utf8\nPROFILE Full\n" + body + "\n", 64, 48, log);
        EXPECT_TRUE(ok) << log;
        return ok;
    }
    // Every channel within 24 levels of the expected one.
    void Expect(int x, int y, std::array<int, 3> expected, const char* where) {
        const auto pixel = pixels.At(x, y);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(pixel[c], expected[c], 24) << where << " channel " << c;
    }

    SnapshotPixels pixels{::testing::UnitTest::GetInstance()->current_test_info()->name()};
};

constexpr std::array<int, 3> kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255};

TEST_F(LayerDrawingTest, TheUpperLayerKeepsTheLowerOnesColourAndStaysInItsViewport) {
    // Layer 1: a blue sky and a red square over most of the window. Layer 2, on the left half only: a
    // green bar that would run across the whole window.
    ASSERT_TRUE(Draw("LayerSet { order [1 2] layers [\n"
                     "  Layer { children [ Viewpoint { position 0 0 10 } Background { skyColor 0 0 1 } " +
                     Flat("1 0 0", "Box { size 8 8 0.1 }") +
                     " ] }\n"
                     "  Layer { viewport Viewport { clipBoundary [0 50 0 100] } children [ Viewpoint { position 0 0 10 } " +
                     Flat("0 1 0", "Box { size 100 2 0.1 }") + " ] } ] }"));
    Expect(16, 24, kGreen, "upper layer's bar");
    Expect(16, 6, kRed, "lower layer beside the bar, not cleared");
    Expect(48, 24, kRed, "the bar is clipped at the viewport");
    Expect(62, 1, kBlue, "lower layer's sky");
}

// A background in an upper layer is laid over the layers below instead of clearing the window: one sky
// colour as a translucent cube, a sky of several colours blended, and a fully transparent one not at all.
TEST_F(LayerDrawingTest, AnUpperLayersBackgroundIsLaidOverTheLowerLayers) {
    const std::string lower = "Layer { children [ Viewpoint { position 0 0 10 } Background { skyColor 0 0 1 } " +
                              Flat("1 1 0", "Box { size 4 4 0.1 }") + " ] }\n";
    const struct {
        const char* background;
        std::array<int, 3> sky;
        std::array<int, 3> box;
    } cases[] = {
        {"skyColor 1 0 0 transparency 0.5", {128, 0, 128}, {255, 128, 0}},
        {"skyColor [1 0 0, 1 0 0] skyAngle 1.5708 transparency 0.5", {128, 0, 128}, {255, 128, 0}},
        {"skyColor 1 0 0 transparency 1", kBlue, {255, 255, 0}},
        {"skyColor 1 0 0", kRed, kRed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.background);
        ASSERT_TRUE(Draw("LayerSet { order [1 2] layers [\n  " + lower +
                         "  Layer { children [ Viewpoint { position 0 0 10 } Background { " + c.background +
                         " } ] } ] }"));
        Expect(2, 2, c.sky, "the lower sky");
        Expect(32, 24, c.box, "the lower box");
    }
}

TEST_F(LayerDrawingTest, TheWorldsOwnSceneIsDrawnAtThePlaceOfLayerZero) {
    // The world's red square under a layer's green bar; without 0 in the order the world is not drawn.
    const std::string layer = "Layer { children [ Viewpoint { position 0 0 10 } " + Flat("0 1 0", "Box { size 100 2 0.1 }") + " ] }";
    const std::string world = "Viewpoint { position 0 0 10 } " + Flat("1 0 0", "Box { size 8 8 0.1 }");
    ASSERT_TRUE(Draw(world + " LayerSet { order [0 1] layers [ " + layer + " ] }"));
    Expect(32, 24, kGreen, "layer over the world");
    Expect(32, 6, kRed, "the world under the layer");
    ASSERT_TRUE(Draw(world + " LayerSet { order [1] layers [ " + layer + " ] }"));
    Expect(32, 24, kGreen, "layer alone");
    Expect(32, 6, {0, 0, 0}, "no world without layer 0");
    // Left at its default, the order shows the world alone.
    ASSERT_TRUE(Draw(world + " LayerSet { layers [ " + layer + " ] }"));
    Expect(32, 24, kRed, "the world without the layer");
    Expect(32, 6, kRed, "the world");
}

TEST_F(LayerDrawingTest, LayersWithoutAViewpointFrameTheirOwnContentFromTheFirstFrame) {
    // The world's red wall fills the window; layer 1 frames its wide green bar, layer 2 its thin blue
    // post, each far from the origin and neither with a viewpoint of its own.
    ASSERT_TRUE(Draw("Viewpoint { position 0 0 10 } " + Flat("1 0 0", "Box { size 30 30 0.1 }") +
                     " LayerSet { order [0 1 2] layers [\n"
                     "  Layer { children " + At(-40, "Transform { translation -6 3 0 children " +
                     Flat("0 1 0", "Box { size 8 2 0.1 }") + " }") + " }\n"
                     "  Layer { children " + At(25, "Transform { translation 7 0 0 children " +
                     Flat("0 0 1", "Box { size 0.2 2 0.1 }") + " }") + " } ] }"));
    Expect(32, 4, kRed, "the world around the layers");
    Expect(22, 24, kGreen, "layer 1's bar");
    Expect(32, 24, kBlue, "layer 2's post over the bar");
}

TEST_F(LayerDrawingTest, AFlatLayerDrawsOverA3DLayerAndLeavesItsColourBesideItsShapes) {
    ASSERT_TRUE(Draw("OrderedGroup { children [\n"
                     "  Layer3D { background Background { skyColor 0 0 1 } viewpoint Viewpoint { position 0 0 10 } "
                     "children " +
                     Flat("1 0 0", "Box { size 8 8 0.1 }") +
                     " }\n"
                     "  Layer2D { size 1 1 children " +
                     Flat("0 1 0", "Rectangle2D { size 1 1 }") + " } ] }"));
    Expect(32, 24, kGreen, "flat rectangle");
    Expect(20, 24, kRed, "3D square inside the flat layer, beside its rectangle");
    Expect(62, 1, kBlue, "3D layer's sky");
}

struct GroupCase {
    const char* what;
    // The world's shapes: a near one listed first, then a far one.
    std::string shapes;
    std::array<int, 3> centre;
};

TEST_F(LayerDrawingTest, GroupsAndRenderShapesDrawTheirShapesInTheirOwnWay) {
    const std::string nearRed = At(1, Flat("1 0 0", "Box { size 4 4 0.1 }", "transparency 0.5"));
    const std::string farGreen = At(-1, Flat("0 1 0", "Box { size 4 4 0.1 }", "transparency 0.5"));
    const std::string opaqueNear = At(1, Flat("1 0 0", "Box { size 4 4 0.1 }"));
    const std::string opaqueFar = At(-1, Flat("0 1 0", "Box { size 4 4 0.1 }"));
    const GroupCase cases[] = {
        // Sorted farthest first: the green half shows through the red.
        {"transparent shapes outside a group", nearRed + farGreen, {128, 64, 0}},
        // In collection order: the near red is drawn first and hides the far green from the depth test.
        {"transparent shapes inside a RenderGroup", "RenderGroup { children [" + nearRed + farGreen + "] }",
         {128, 0, 0}},
        {"a static group drawn again from its list", "StaticGroup { useDisplayList TRUE children " + opaqueNear + " }",
         {255, 0, 0}},
        // A face holds its shape directly; the part places it.
        {"CAD faces alone and in a part", "CADFace { shape " + Flat("0 1 0", "Box { size 4 4 0.1 }") +
         " } CADAssembly { children CADPart { translation 0 0 1 children CADFace { shape " +
         Flat("1 0 0", "Box { size 4 4 0.1 }") + " } } }", {255, 0, 0}},
        {"a far shape behind a near one", opaqueNear + opaqueFar, {255, 0, 0}},
        {"a far shape that ignores the depth test", opaqueNear + "RenderShape { depthFunction \"ALWAYS\" shape " +
         Flat("0 1 0", "Box { size 4 4 0.1 }") + " }", {0, 255, 0}},
    };
    for (const GroupCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Draw("NavigationInfo { headlight FALSE } Viewpoint { position 0 0 10 } "
                         "Background { skyColor 0 0 0 } " + c.shapes));
        Expect(32, 24, c.centre, c.what);
    }
}

TEST_F(LayerDrawingTest, ARenderGroupsLightsFogAndClipPlanesReachItsContentAlone) {
    // One white block inside the group on the left, its twin outside on the right.
    auto scene = [](const std::string& inGroup, const std::string& appearance) {
        const std::string block = "Shape { appearance Appearance { material Material { " + appearance +
                                  " } } geometry Box { size 2 2 0.1 } }";
        return "RenderGroup { children [ " + inGroup + " Transform { translation -2.5 0 0 children " + block +
               " } ] }\nTransform { translation 2.5 0 0 children " + block + " }";
    };
    const struct {
        const char* what;
        std::string shapes;
        std::array<int, 3> left;
        std::array<int, 3> right;
    } cases[] = {
        {"a light", scene("DirectionalLight { direction 0 0 -1 color 1 0 0 }", "diffuseColor 1 1 1"), kRed, {0, 0, 0}},
        {"a local fog", scene("LocalFog { color 0 0 1 visibilityRange 5 }", "diffuseColor 0 0 0 emissiveColor 1 0 0"),
         kBlue, kRed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Draw("NavigationInfo { headlight FALSE } Viewpoint { position 0 0 10 } "
                         "Background { skyColor 0 0 0 } " + c.shapes));
        Expect(18, 24, c.left, "in the group");
        Expect(46, 24, c.right, "beside the group");
    }
    // A clip plane in the group cuts its content at x = 0, in the group's own coordinates.
    ASSERT_TRUE(Draw("NavigationInfo { headlight FALSE } Viewpoint { position 0 0 10 } Background { skyColor 0 0 0 } "
                     "Transform { translation 1 0 0 children RenderGroup { children [ ClipPlane { plane 1 0 0 0 } " +
                     Flat("1 0 0", "Box { size 4 2 0.1 }") + " ] } }"));
    Expect(40, 24, kRed, "on the kept side");
    Expect(26, 24, {0, 0, 0}, "on the cut side");
}

TEST_F(LayerDrawingTest, ARenderGroupsScopeWithMoreLightsThanSlotsTakesTheNearest) {
    // Eight dark lights far off come first, a white one right in front of the block last: a scope lights
    // each object with the nearest lights that fit the slots, so the white one must be among them.
    std::string lights;
    for (int i = 0; i < 8; ++i)
        lights += "PointLight { global FALSE intensity 0 radius 1000 location " + std::to_string(50 + i) + " 0 0 } ";
    lights += "PointLight { global FALSE radius 1000 location 0 0 3 } ";
    ASSERT_TRUE(Draw("NavigationInfo { headlight FALSE } Viewpoint { position 0 0 10 } Background { skyColor 0 0 0 } "
                     "RenderGroup { children Group { children [ " + lights +
                     "Shape { appearance Appearance { material Material { diffuseColor 1 1 1 } } "
                     "geometry Box { size 4 4 0.1 } } ] } }"));
    const auto centre = pixels.At(32, 24);
    EXPECT_GT(centre[0], 150);
    EXPECT_GT(centre[1], 150);
}

} // namespace
