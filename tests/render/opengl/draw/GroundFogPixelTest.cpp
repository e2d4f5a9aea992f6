#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "render/opengl/SnapshotPixels.h"

namespace {

using kelvra_snapshot_test::SnapshotPixels;

// Eye 1.6 m above a black floor that reaches far behind the viewer, as worlds build their ground, with a
// blue box whose front face is 15 m away, 2.4 m above the eye. The picture is 64 x 48 with the default
// field of view: the bottom row sees the floor about 3.9 m away, the row two below the middle about 37 m
// away, and the box covers the pixels around (32, 15).
const char* const kBlueAppearance = "Appearance { material Material { diffuseColor 0 0 0 emissiveColor 0 0 1 } }";

// The box is drawn before the floor.
std::string GroundWorld(const std::string& fog, const std::string& scope,
                        const std::string& boxAppearance = kBlueAppearance) {
    const std::string floor = "Shape { appearance Appearance { material Material { diffuseColor 0 0 0 } } "
                              "geometry Box { size 1000 0.1 1000 } }\n";
    const std::string box = "Transform { translation 0 4 -15.5 children Shape { appearance " + boxAppearance +
                            " geometry Box { size 1 1 1 } } }\n";
    const std::string shapes = box + floor;
    return "#VRML V2.0 utf8\nNavigationInfo { headlight FALSE }\nViewpoint { position 0 1.6 0 }\n" + fog +
           "\n" + (scope.empty() ? shapes : "Group { children [ " + scope + "\n" + shapes + " ] }\n");
}

class GroundFogPixelTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!kelvra_gl_test::HaveDisplay())
            GTEST_SKIP() << "no X display";
    }

    SnapshotPixels pixels{::testing::UnitTest::GetInstance()->current_test_info()->name()};
};

// Each fragment is fogged by its own distance, also on a polygon that reaches behind the eye, whose
// corners all lie far away.
TEST_F(GroundFogPixelTest, AGroundReachingBehindTheViewerFadesFromClearNearToFogFar) {
    struct Case {
        const char* name;
        std::string world;
        std::array<int, 3> fog;       // the fog's colour, 0 to 255
        std::array<double, 3> fogged; // the share of fog on the near floor, the far floor, the box
    };
    const auto grey = [](const char* type) {
        return std::string("Fog { color 0.8 0.8 0.8 visibilityRange 30 fogType \"") + type + "\" }";
    };
    // The near floor 3.9 m ahead, the far floor 37 m, the box 15 m.
    const std::array<double, 3> linear{3.9 / 30, 1, 0.5};
    const Case cases[] = {
        {"the layer's LINEAR Fog", GroundWorld(grey("LINEAR"), ""), {204, 204, 204}, linear},
        // Linear up to 0.8 of the range.
        {"the layer's EXPONENTIAL Fog",
         GroundWorld(grey("EXPONENTIAL"), ""),
         {204, 204, 204},
         {3.9 / 24, 1, 15.0 / 24}},
        {"the layer's OGLEXP2 Fog",
         GroundWorld(grey("OGLEXP2"), ""),
         {204, 204, 204},
         {1 - std::exp(-std::pow(3.9 / 30, 2)), 1 - std::exp(-std::pow(37.0 / 30, 2)), 1 - std::exp(-0.25)}},
        {"a LocalFog over the shapes",
         GroundWorld("", "LocalFog { color 0.8 0 0 visibilityRange 30 }"),
         {204, 0, 0},
         linear},
        {"a LocalFog inside the layer's fog",
         GroundWorld(grey("LINEAR"), "LocalFog { color 0 0.8 0 visibilityRange 30 }"),
         {0, 204, 0},
         linear},
        // The shapes are a scope of their own, drawn after a scope whose fog is of another kind.
        {"the layer's fog after a scope's OGLEXP LocalFog",
         GroundWorld(grey("LINEAR") + "\nGroup { children [ LocalFog { visibilityRange 30 fogType \"OGLEXP\" } ] }",
                     "PointLight { global FALSE on FALSE }"),
         {204, 204, 204},
         linear},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string log;
        ASSERT_TRUE(pixels.Render(c.world, 64, 48, log)) << log;
        const std::array<int, 3> near = pixels.At(32, 47);
        const std::array<int, 3> far = pixels.At(32, 26);
        const std::array<int, 3> box = pixels.At(32, 15);
        for (size_t channel = 0; channel < 3; ++channel) {
            SCOPED_TRACE(channel);
            EXPECT_NEAR(near[channel], c.fog[channel] * c.fogged[0], 10) << "near floor";
            EXPECT_NEAR(far[channel], c.fog[channel] * c.fogged[1], 10) << "far floor";
            const double blue = channel == 2 ? 255 : 0;
            EXPECT_NEAR(box[channel], c.fog[channel] * c.fogged[2] + blue * (1 - c.fogged[2]), 10) << "box";
        }
    }
}

// A program fogs by the fog state as the nodes give it: the range as written, with its own distance.
// The fixed-function floor drawn after it is fogged by its own distance again.
TEST_F(GroundFogPixelTest, AShaderReadsTheFogRangeAsWrittenAndTheFloorAfterItStillFadesRight) {
    const std::string shaderBlue = R"(Appearance { shaders ComposedShader { language "GLSL" parts [
    ShaderPart { type "VERTEX" url "#version 120
void main() { gl_Position = ftransform(); gl_FogFragCoord = abs((gl_ModelViewMatrix * gl_Vertex).z); }" }
    ShaderPart { type "FRAGMENT" url "#version 120
void main() { float clear = clamp((gl_Fog.end - gl_FogFragCoord) * gl_Fog.scale, 0.0, 1.0);
  gl_FragColor = mix(gl_Fog.color, vec4(0.0, 0.0, 1.0, 1.0), clear); }" } ] } })";
    struct Case {
        const char* fog;
        std::array<double, 2> fogged; // the share of fog on the box and on the near floor
    };
    const Case cases[] = {
        {"LINEAR\" startDistance 0", {0.5, 3.9 / 30}},
        {"LINEAR\" startDistance 10", {0.25, 0}},
        {"EXPONENTIAL\"", {15.0 / 24, 3.9 / 24}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fog);
        const std::string fog = std::string("Fog { color 0.8 0.8 0.8 visibilityRange 30 fogType \"") + c.fog + " }";
        std::string log;
        ASSERT_TRUE(pixels.Render(GroundWorld(fog, "", shaderBlue), 64, 48, log)) << log;
        const std::array<int, 3> box = pixels.At(32, 15);
        const std::array<int, 3> near = pixels.At(32, 47);
        for (size_t channel = 0; channel < 3; ++channel) {
            SCOPED_TRACE(channel);
            const double blue = channel == 2 ? 255 : 0;
            EXPECT_NEAR(box[channel], 204 * c.fogged[0] + blue * (1 - c.fogged[0]), 10) << "box";
            EXPECT_NEAR(near[channel], 204 * c.fogged[1], 10) << "near floor";
        }
    }
}

// A FogCoordinate's depths stand for the distance: a floor that gives every corner the whole range is all
// fog, even at the viewer's feet.
TEST_F(GroundFogPixelTest, FogCoordinateDepthsStillDecideTheFog) {
    const std::string floor =
        "Shape { appearance Appearance { material Material { diffuseColor 0 0 0 } } "
        "geometry IndexedFaceSet { solid FALSE coord Coordinate { point [-500 0 500, 500 0 "
        "500, 500 0 -500, -500 0 -500] } coordIndex [0 1 2 3] fogCoord FogCoordinate { "
        "depth [%d %d %d %d] } } }\n";
    struct Case {
        int depth;
        int grey; // expected on the near floor
    };
    for (const Case c : {Case{30, 204}, Case{0, 0}}) {
        SCOPED_TRACE(c.depth);
        std::string shape = floor;
        for (size_t at = shape.find("%d"); at != std::string::npos; at = shape.find("%d"))
            shape.replace(at, 2, std::to_string(c.depth));
        const std::string world =
            "#VRML V2.0 utf8\nNavigationInfo { headlight FALSE }\nViewpoint { position 0 1.6 0 }\n"
            "Fog { color 0.8 0.8 0.8 visibilityRange 30 }\n" +
            shape;
        std::string log;
        ASSERT_TRUE(pixels.Render(world, 64, 48, log)) << log;
        for (const int y : {47, 26})
            for (const int channel : pixels.At(32, y))
                EXPECT_NEAR(channel, c.grey, 8) << "row " << y;
    }
}

} // namespace
