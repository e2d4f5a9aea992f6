#include <gtest/gtest.h>

#include <array>
#include <string>

#include "render/opengl/SnapshotPixels.h"

namespace {

using kelvra_snapshot_test::SnapshotPixels;

// Worlds drawn through the snapshot path whose textures are drawn by the renderer itself.
class GeneratedTexturesPixelTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!kelvra_gl_test::HaveDisplay())
            GTEST_SKIP() << "no X display";
    }
    bool Draw(const std::string& body) {
        log.clear();
        const bool ok = pixels.Render("#VRML V2.0 utf8\nNavigationInfo { headlight FALSE }\n" + body, 64, 48, log);
        EXPECT_TRUE(ok) << log;
        return ok;
    }

    SnapshotPixels pixels{::testing::UnitTest::GetInstance()->current_test_info()->name()};
    std::string log;
};

// A unit quad facing +z with full texture coordinates (or the given texCoord node), lit white by its
// emissive colour so that the texture shows as it is.
std::string TexturedQuad(const std::string& texture, const std::string& texCoord =
                                                         "TextureCoordinate { point [0 0, 1 0, 1 1, 0 1] }") {
    return "Shape { appearance Appearance { material Material { diffuseColor 0 0 0 emissiveColor 1 1 1 }\n"
           "  texture " + texture + " }\n"
           "  geometry IndexedFaceSet { coord Coordinate { point [-1 -1 0, 1 -1 0, 1 1 0, -1 1 0] }\n"
           "    coordIndex [0 1 2 3] texCoord " + texCoord + " } }\n";
}

std::string Composite(const std::string& fields) {
    return "CompositeTexture2D { " + fields +
           " children Shape { appearance Appearance { material Material { emissiveColor 1 0 0 } }\n"
           "  geometry Rectangle2D { size 4 4 } } }";
}

TEST_F(GeneratedTexturesPixelTest, ACompositeTextureShowsItsChildrenOnAQuad) {
    // A side of 0 or less is drawn 64 pixels wide. The volume's own scene has its headlight on.
    const std::string red = "children Shape { appearance Appearance { material Material { diffuseColor 0 0 0 "
                            "emissiveColor 1 0 0 } }\n";
    const std::string textures[] = {
        Composite("pixelWidth 32 pixelHeight 32"),
        Composite("pixelWidth 0 pixelHeight 32"),
        Composite("pixelWidth -1 pixelHeight 32"),
        "CompositeTexture3D { pixelWidth -1 pixelHeight 32 " + red + " geometry Box { size 40 40 1 } } }",
        "CompositeTexture3D { pixelWidth 0 pixelHeight 32 " + red + " geometry Box { size 40 40 1 } } }",
    };
    for (const std::string& texture : textures) {
        SCOPED_TRACE(texture);
        ASSERT_TRUE(Draw("Viewpoint { position 0 0 3 }\n" + TexturedQuad(texture)));
        const std::array<int, 3> centre = pixels.At(32, 24);
        EXPECT_GT(centre[0], 200);
        EXPECT_LT(centre[1], 40);
        EXPECT_LT(centre[2], 40);
        EXPECT_EQ(std::string::npos, log.find("Unable to create")) << log;
    }
}

TEST_F(GeneratedTexturesPixelTest, ACompositeTextureTakesThePropertiesOfTheBufferItShowsAndTheMaterialsAlpha) {
    // Red over the left half of the target; s runs to 2 over the quad, so the quad's right half samples
    // past the image: clamped by entry 1 (the colour buffer's) it is black, repeated red again.
    const std::string composite =
        "CompositeTexture2D { pixelWidth 32 pixelHeight 32 textureProperties [TextureProperties { format "
        "\"DEPTH24\" } TextureProperties { boundaryModeS \"CLAMP_TO_EDGE\" }]\n"
        " children Transform2D { translation -1 0 children Shape { appearance Appearance { material Material "
        "{ emissiveColor 1 0 0 } } geometry Rectangle2D { size 2 4 } } } }";
    ASSERT_TRUE(Draw("Viewpoint { position 0 0 3 }\n" +
                     TexturedQuad("RenderBuffer { bufferId 1 renderTexture " + composite + " }",
                                  "TextureCoordinate { point [0 0, 2 0, 2 1, 0 1] }")));
    EXPECT_EQ(std::string::npos, log.find("Unable to create")) << log;
    EXPECT_GT(pixels.At(18, 24)[0], 200) << "left of the image";
    EXPECT_LT(pixels.At(37, 24)[0], 40) << "past the image";

    // Its image has no alpha of its own to bring: the material's transparency still applies.
    ASSERT_TRUE(Draw("Viewpoint { position 0 0 3 }\n"
                     "Shape { appearance Appearance { material Material { diffuseColor 0 0 0 emissiveColor 1 1 1 "
                     "transparency 0.5 }\n texture " + Composite("pixelWidth 32 pixelHeight 32") + " }\n"
                     " geometry IndexedFaceSet { coord Coordinate { point [-1 -1 0, 1 -1 0, 1 1 0, -1 1 0] }\n"
                     " coordIndex [0 1 2 3] texCoord TextureCoordinate { point [0 0, 1 0, 1 1, 0 1] } } }\n"));
    const std::array<int, 3> centre = pixels.At(32, 24);
    EXPECT_GT(centre[0], 90) << log;
    EXPECT_LT(centre[0], 170);
}

TEST_F(GeneratedTexturesPixelTest, ATargetThatCannotBeMadeIsLoggedAndTheQuadDrawsUntextured) {
    // A colour format the targets do not take.
    for (const char* fields : {"textureProperties TextureProperties { format \"RGBA32F\" }"}) {
        ASSERT_TRUE(Draw("Viewpoint { position 0 0 3 }\n" + TexturedQuad(Composite(fields))));
        EXPECT_NE(std::string::npos, log.find("CompositeTexture2D: Unable to create its render target")) << fields << log;
        const std::array<int, 3> centre = pixels.At(32, 24);
        for (int c = 0; c < 3; ++c)
            EXPECT_GT(centre[c], 200) << fields << " channel " << c;
    }
}

TEST_F(GeneratedTexturesPixelTest, AVolumeWhoseFramebufferCannotBeMadeNamesItsKind) {
    struct Case {
        const char* fields;
        const char* message;
    };
    const Case cases[] = {
        {"pixelWidth 32 pixelHeight 32 textureProperties [TextureProperties { format \"DEPTH24\" } "
         "TextureProperties { format \"RGBA32F\" }]",
         "CompositeTexture3DRenderCacheOpenGL: Unable to create OpenGLRenderTextureFBO"},
        {"pixelWidth 32 pixelHeight 32 samples 4 textureProperties [TextureProperties { format \"DEPTH24\" } "
         "TextureProperties { format \"RGBA32F\" }]",
         "CompositeTexture3DRenderCacheOpenGL: Unable to create OpenGLRenderTextureFBOMultisample"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Draw("Viewpoint { position 0 0 3 }\n" +
                         TexturedQuad(std::string("CompositeTexture3D { ") + c.fields +
                                      " children Shape { geometry Box { } } }")));
        EXPECT_NE(std::string::npos, log.find(c.message)) << c.fields << log;
        if (std::string(c.message).ends_with("FBO")) {
            EXPECT_EQ(std::string::npos, log.find(std::string(c.message) + "Multisample")) << log;
        }
    }
}

TEST_F(GeneratedTexturesPixelTest, AGeneratedCubeMapReflectsWhatLiesInFrontOfTheQuad) {
    // The viewer looks at the mirror quad along -z; the reflection at its centre points back along +z.
    // A red wall behind the viewer is seen in the mirror; put to the side, the mirror shows the cleared black.
    const std::string mirror =
        TexturedQuad("GeneratedCubeMapTexture { size 32 }",
                     "TextureCoordinateGenerator { mode \"CAMERASPACEREFLECTIONVECTOR\" }");
    auto wall = [](const char* translation) {
        return std::string("Transform { translation ") + translation +
               " children Shape { appearance Appearance { material Material { diffuseColor 0 0 0 "
               "emissiveColor 1 0 0 } } geometry Box { size 40 40 1 } } }\n";
    };
    ASSERT_TRUE(Draw("Viewpoint { position 0 0 4 }\n" + mirror + wall("0 0 20")));
    const std::array<int, 3> reflected = pixels.At(32, 24);
    EXPECT_GT(reflected[0], 200) << log;
    EXPECT_LT(reflected[1], 40);

    ASSERT_TRUE(Draw("Viewpoint { position 0 0 4 }\n" + mirror + wall("0 0 -30")));
    const std::array<int, 3> behind = pixels.At(32, 24);
    EXPECT_LT(behind[0], 40) << log;
}

TEST_F(GeneratedTexturesPixelTest, AShadowDarkensThePlaneUnderItsOccluder) {
    // Seen from above: a grey plane with a slab over its middle, lit from straight above.
    const std::string world = R"(Viewpoint { position 0 10 0 orientation 1 0 0 -1.5708 }
Shadow {
  opacity OPACITY
  light DirectionalLight { direction 0 -1 0 global GLOBAL }
  occluders Transform { translation 0 2 0 children Shape {
    appearance Appearance { material Material { diffuseColor 1 1 1 } } geometry Box { size 2 0.2 2 } } }
  receivers Shape { appearance Appearance { material Material { diffuseColor 0 0 0 emissiveColor 0.8 0.8 0.8 } }
    geometry IndexedFaceSet { coord Coordinate { point [-10 0 10, 10 0 10, 10 0 -10, -10 0 -10] }
      coordIndex [0 1 2 3] } }
}
)";
    auto withOpacity = [&](const char* opacity, const char* global = "TRUE") {
        std::string text = world;
        text.replace(text.find("OPACITY"), 7, opacity);
        text.replace(text.find("GLOBAL"), 6, global);
        return text;
    };
    ASSERT_TRUE(Draw(withOpacity("0.7")));
    const std::array<int, 3> under = pixels.At(32, 24);
    const std::array<int, 3> open = pixels.At(4, 4);
    // The lit plane keeps its grey; under the slab it is drawn over in black at the opacity.
    EXPECT_NEAR(open[0], 204, 8) << log;
    EXPECT_NEAR(under[0], 61, 12) << log;
    EXPECT_NEAR(under[1], under[0], 2);

    // Opacity 0 leaves no trace of the shadow.
    ASSERT_TRUE(Draw(withOpacity("0")));
    EXPECT_NEAR(pixels.At(32, 24)[0], 204, 8) << log;

    // A light that is not global lights only its scope, and a shadow has none: nothing is cast.
    ASSERT_TRUE(Draw(withOpacity("0.7", "FALSE")));
    EXPECT_NEAR(pixels.At(32, 24)[0], 204, 8) << log;
}

// A dark wall far behind the quad: the world's depth range, which the mirror and lens textures draw
// within, reaches past their children.
const char* const kFarBackWall = "Transform { translation 0 0 -30 children Shape { appearance Appearance { "
                                 "material Material { diffuseColor 0 0 0 } } geometry Box { size 100 100 1 } } }\n";

TEST_F(GeneratedTexturesPixelTest, AReflectionTextureShowsWhatLiesInFrontOfTheMirror) {
    // The mirror quad faces the viewer; its children are seen as the mirror shows them: a red wall behind
    // the viewer appears in it, the same wall behind the mirror does not.
    auto mirror = [](const char* wallTranslation) {
        return TexturedQuad(std::string("ReflectionTexture { reflectionNormal 0 0 1 children Transform { translation ") +
                            wallTranslation +
                            " children Shape { appearance Appearance { material Material { diffuseColor 0 0 0 "
                            "emissiveColor 1 0 0 } } geometry Box { size 40 40 1 } } } }") +
               kFarBackWall;
    };
    ASSERT_TRUE(Draw("Viewpoint { position 0 0 4 }\n" + mirror("0 0 20")));
    const std::array<int, 3> reflected = pixels.At(32, 24);
    EXPECT_GT(reflected[0], 200) << log;
    EXPECT_LT(reflected[1], 40);
    EXPECT_EQ(std::string::npos, log.find("Unable to create")) << log;

    ASSERT_TRUE(Draw("Viewpoint { position 0 0 4 }\n" + mirror("0 0 -20")));
    EXPECT_LT(pixels.At(32, 24)[0], 40) << log;
}

TEST_F(GeneratedTexturesPixelTest, AMirrorShowsEachThingWhereItsReflectionFalls) {
    // Behind the viewer, on the axis, a red block before a green wall: the viewer sees the block in the
    // middle of the mirror (a third of its width) and the wall round it.
    ASSERT_TRUE(Draw("Viewpoint { position 0 0 4 }\n" +
                     TexturedQuad("ReflectionTexture { reflectionNormal 0 0 1 children [\n"
                                  " Transform { translation 0 0 20 children Shape { appearance Appearance { material "
                                  "Material { diffuseColor 0 0 0 emissiveColor 1 0 0 } } geometry Box { size 4 4 1 } } }\n"
                                  " Transform { translation 0 0 25 children Shape { appearance Appearance { material "
                                  "Material { diffuseColor 0 0 0 emissiveColor 0 1 0 } } geometry Box { size 100 100 1 } "
                                  "} } ] }") +
                     kFarBackWall));
    EXPECT_EQ(std::string::npos, log.find("Unable to create")) << log;
    const std::array<int, 3> middle = pixels.At(32, 24);
    EXPECT_GT(middle[0], 200) << log;
    EXPECT_LT(middle[1], 40);
    // Near the mirror's right edge (x = 0.8).
    const std::array<int, 3> side = pixels.At(43, 24);
    EXPECT_LT(side[0], 40);
    EXPECT_GT(side[1], 200);
}

TEST_F(GeneratedTexturesPixelTest, AReflectionsTextureTransformMovesItsCoordinatesOffTheImageWhichShowsNothing) {
    // The red wall fills the whole mirror image; moved ten units aside the mirror samples beside it.
    ASSERT_TRUE(Draw("Viewpoint { position 0 0 4 }\n"
                     "Shape { appearance Appearance { material Material { diffuseColor 0 0 0 emissiveColor 1 1 1 }\n"
                     " textureTransform TextureTransform { translation 10 0 }\n"
                     " texture ReflectionTexture { reflectionNormal 0 0 1 children Transform { translation 0 0 20 "
                     "children Shape { appearance Appearance { material Material { diffuseColor 0 0 0 "
                     "emissiveColor 1 0 0 } } geometry Box { size 40 40 1 } } } } }\n"
                     " geometry IndexedFaceSet { coord Coordinate { point [-1 -1 0, 1 -1 0, 1 1 0, -1 1 0] }\n"
                     " coordIndex [0 1 2 3] } }\n" + std::string(kFarBackWall)));
    EXPECT_EQ(std::string::npos, log.find("Unable to create")) << log;
    EXPECT_LT(pixels.At(32, 24)[0], 40) << log;
}

TEST_F(GeneratedTexturesPixelTest, ARefractionTextureShowsItsChildrenWhereTheyLieBehindIt) {
    // The lens quad shows its children as the camera sees them through it: a green block behind its
    // centre, and nothing at the centre once the block stands off to the side.
    auto lens = [](const char* blockTranslation) {
        return TexturedQuad(std::string("RefractionTexture { children Transform { translation ") + blockTranslation +
                            " children Shape { appearance Appearance { material Material { diffuseColor 0 0 0 "
                            "emissiveColor 0 1 0 } } geometry Box { size 4 4 1 } } } }") +
               kFarBackWall;
    };
    ASSERT_TRUE(Draw("Viewpoint { position 0 0 4 }\n" + lens("0 0 -10")));
    const std::array<int, 3> through = pixels.At(32, 24);
    EXPECT_LT(through[0], 40) << log;
    EXPECT_GT(through[1], 200) << log;
    EXPECT_EQ(std::string::npos, log.find("Unable to create")) << log;

    ASSERT_TRUE(Draw("Viewpoint { position 0 0 4 }\n" + lens("12 0 -10")));
    EXPECT_LT(pixels.At(32, 24)[1], 40) << log;
}

TEST_F(GeneratedTexturesPixelTest, AShadowTextureGivesAShaderTheDepthOfItsOccluders) {
    // Seen from above: a white plane whose shader looks its eye-space position up in the depth map through
    // the matrix the texture sends; the slab over its middle (cast, not shown) hides the light there, the
    // rim stays lit.
    const std::string world = R"(Viewpoint { position 0 10 0 orientation 1 0 0 -1.5708 }
DEF Sun DirectionalLight { direction 0 -1 0 intensity 0 global TRUE }
Switch { whichChoice -1 choice DEF Slab Transform { translation 0 2 0 children Shape {
  appearance Appearance { material Material { diffuseColor 0 0 0 } } geometry Box { size 2 0.2 2 } } } }
Shape {
  appearance Appearance {
    material Material { }
    shaders DEF Receiver ComposedShader {
      language "GLSL"
      field SFNode depthMap DEF Depth ShadowTexture { occluderRefs "OCCLUDER" lightRef "Sun" pixelSize 256 }
      exposedField SFMatrix4f toLight 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1
      parts [
        ShaderPart { type "VERTEX" url "#version 120
uniform mat4 toLight;
varying vec4 shadowCoord;
void main() {
  vec4 eye = gl_ModelViewMatrix * gl_Vertex;
  shadowCoord = toLight * eye;
  gl_Position = gl_ProjectionMatrix * eye;
}" }
        ShaderPart { type "FRAGMENT" url "#version 120
uniform sampler2DShadow depthMap;
varying vec4 shadowCoord;
void main() {
  float lit = shadow2DProj(depthMap, shadowCoord).r;
  gl_FragColor = vec4(lit, lit, lit, 1.0);
}" }
      ]
    }
  }
  geometry IndexedFaceSet { coord Coordinate { point [-10 -1 10, 10 -1 10, 10 -1 -10, -10 -1 -10] }
    coordIndex [0 1 2 3] }
}
ROUTE Depth.textureMatrix TO Receiver.toLight
)";
    auto withOccluder = [&](const char* name) {
        std::string text = world;
        text.replace(text.find("OCCLUDER"), 8, name);
        return text;
    };
    ASSERT_TRUE(Draw(withOccluder("Slab")));
    EXPECT_GT(pixels.At(4, 4)[0], 200) << log;
    EXPECT_LT(pixels.At(32, 24)[0], 40) << log;
}

} // namespace
