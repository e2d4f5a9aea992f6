/*
 * Draws a small textured quad through the render visitor in a live GL context, then checks the
 * pixels read back and the counts kept in the draw state's appearance. The fixture owns one GL
 * texture, described by a binding that tests alter before they draw. Drawing follows a fixed
 * order: reset the object, set the appearance, bind the texture, apply the material, issue the
 * quad. The shadow texture test draws no quad; it visits a node and looks at the appearance alone.
 */
#include "nodes/appearance/Material.h"
#include "nodes/appearance/ShadowTexture.h"
#include "nodes/appearance/TextureTransform.h"
#include "render/opengl/draw/DrawTestSupport.h"
#include "render/opengl/draw/OpenGLRenderVisitor.h"
#include "render/opengl/RenderTargetFormat.h"
#include "render/opengl/walk/WalkCaches.h"

namespace core {
namespace {

// A 2 x 2 image stored top row first: red, green over blue, white.
class TextureUnitsTest : public kelvra_draw_test::DrawPixelTest {
protected:
    void SetUp() override {
        DrawPixelTest::SetUp();
        // A skip or fatal failure in the base only returns from the base's own SetUp, so it has to
        // be checked here before the engine and the GL are used.
        if (IsSkipped() || HasFatalFailure())
            return;
        visitor.SetRenderEngine(engine.get());
        visitor.ApplySettings();
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        // Rows are 2 * 3 = 6 bytes with no padding. At the default alignment of 4 the GL would
        // step 8 bytes per row, read the second row from the wrong place and run past the 12
        // bytes.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        const uint8_t rgb[12] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 2, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb);
        // The default minifying filter needs mipmaps and only level 0 exists, so the texture would
        // be incomplete without this. Nearest sampling also keeps the four colours unmixed.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glBindTexture(GL_TEXTURE_2D, 0);
        binding.name = texture;
        binding.components = 3;
    }
    void TearDown() override {
        // TearDown runs after a skipped SetUp too, which returned before the texture was made.
        if (!IsSkipped()) {
            glDeleteTextures(1, &texture);
            glDisable(GL_TEXTURE_2D);
            glDisable(GL_BLEND);
            visitor.GetState().ResetLightsAndClipPlanes();
        }
        DrawPixelTest::TearDown();
    }

    // The square from (-1, -1) to (1, 1) at z = -1 with texture coordinates 0 to 1 over it; it fills the
    // view's width and most of its height.
    void DrawTexturedQuad() {
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glBegin(GL_QUADS);
        glNormal3f(0, 0, 1);
        // t is 0 at the bottom, where the GL would sample the first uploaded row, red and green.
        // The tests expect that row on top, so the flip has to come from binding the texture, not
        // from these coordinates.
        glTexCoord2f(0, 0);
        glVertex3f(-1, -1, -1);
        glTexCoord2f(1, 0);
        glVertex3f(1, -1, -1);
        glTexCoord2f(1, 1);
        glVertex3f(1, 1, -1);
        glTexCoord2f(0, 1);
        glVertex3f(-1, 1, -1);
        glEnd();
    }
    // Window rows count from the bottom. The 4 pixels move the sample towards the middle, since
    // the quad does not reach the full height of the view.
    std::array<uint8_t, 3> TopLeft() { return WindowPixel(kWidth / 4, 3 * kHeight / 4 - 4); }
    std::array<uint8_t, 3> TopRight() { return WindowPixel(3 * kWidth / 4, 3 * kHeight / 4 - 4); }
    std::array<uint8_t, 3> BottomLeft() { return WindowPixel(kWidth / 4, kHeight / 4 + 4); }

    // The transform is set after ResetObject, which clears the appearance, and before BindTexture,
    // so that it is in place when the unit is set up. With no material and no light the texels
    // show in their own colours.
    void DrawUnlit(const NodeBase* transform) {
        visitor.GetState().ResetObject();
        visitor.GetState().GetAppearance().textureTransform = transform;
        visitor.BindTexture(binding);
        visitor.GetState().ApplyMaterial();
        DrawTexturedQuad();
    }

    OpenGLRenderVisitor visitor{&registry};
    GLuint texture = 0;
    TextureBinding binding;
};

TEST_F(TextureUnitsTest, ImagesShowTopRowUpAndMoveWithTheirTransform) {
    DrawUnlit(nullptr);
    EXPECT_CHANNELS_NEAR(TopLeft(), 1, 0, 0);
    EXPECT_CHANNELS_NEAR(TopRight(), 0, 1, 0);
    EXPECT_CHANNELS_NEAR(BottomLeft(), 0, 0, 1);
    const OpenGLDrawState::Appearance& appearance = visitor.GetState().GetAppearance();
    EXPECT_EQ(1u, appearance.unitsBound);
    EXPECT_EQ(1u, appearance.texCoordSets);
    EXPECT_EQ(3, appearance.textureComponents);

    // Half a turn of s with repeat: the columns trade places.
    auto transform = nodes.MakeNode<TextureTransform>("TextureTransform");
    transform->translation.GetValue() = Vec2<float>(0.5f, 0);
    DrawUnlit(transform.Get());
    // At the left s = 0.25 becomes 0.75, the green column; at the right 0.75 becomes 1.25, which
    // repeats to 0.25, the red one.
    EXPECT_CHANNELS_NEAR(TopLeft(), 0, 1, 0);
    EXPECT_CHANNELS_NEAR(TopRight(), 1, 0, 0);

    // A quarter turn about the middle turns the coordinates, so the picture turns the other way.
    transform->translation.GetValue() = Vec2<float>(0, 0);
    transform->center.GetValue() = Vec2<float>(0.5f, 0.5f);
    transform->rotation.GetValue() = 1.5707963f;
    DrawUnlit(transform.Get());
    // The top left samples (0.25, 0.75), which is (-0.25, 0.25) from the centre. A quarter turn
    // makes that (-0.25, -0.25), so (0.25, 0.25) is read: the blue texel.
    EXPECT_CHANNELS_NEAR(TopLeft(), 0, 0, 1);
    EXPECT_CHANNELS_NEAR(TopRight(), 1, 0, 0);
}

TEST_F(TextureUnitsTest, ClampedTexturesAndTexturingSwitchedOff) {
    auto transform = nodes.MakeNode<TextureTransform>("TextureTransform");
    transform->translation.GetValue() = Vec2<float>(0.5f, 0);
    // With the same shift as in the repeating case, s = 1.25 now clamps to the green edge instead
    // of wrapping to red.
    binding.repeatS = false;
    DrawUnlit(transform.Get());
    // s runs past 1 on the right and stays at the edge texel.
    EXPECT_CHANNELS_NEAR(TopRight(), 0, 1, 0);

    visitor.SetTexturesEnabled(false);
    // The draw above left one unit counted; without this reset the count of 0 below could not
    // hold.
    visitor.GetState().ResetObject();
    EXPECT_FALSE(visitor.BindTexture(binding));
    EXPECT_EQ(0u, visitor.GetState().GetAppearance().unitsBound);
    binding.name = 0;
    // Textures are on again, so the refusal below comes from the zero name and not from the
    // switch.
    visitor.SetTexturesEnabled(true);
    EXPECT_FALSE(visitor.BindTexture(binding));
}

TEST_F(TextureUnitsTest, TheTexturesComponentsDecideTheMaterialsTransparency) {
    ASSERT_TRUE(visitor.GetState().AddHeadlight());
    auto material = nodes.MakeNode<Material>("Material");
    material->transparency.GetValue() = 0.5f;
    material->ambientIntensity.GetValue() = 0.0f;
    glEnable(GL_BLEND);
    // Red at alpha 0.5 over the cleared black gives 0.5, and at alpha 1 it gives 1, so the red
    // channel shows which alpha was used.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (int components : {3, 4}) {
        glClear(GL_COLOR_BUFFER_BIT);
        visitor.GetState().ResetObject();
        visitor.GetState().GetAppearance().material = material.Get();
        // Just the declared count changes. The uploaded image stays RGB and samples with alpha 1,
        // hence the opaque result for 4.
        binding.components = components;
        visitor.BindTexture(binding);
        visitor.GetState().ApplyMaterial();
        DrawTexturedQuad();
        // An RGB image keeps the material's transparency; an RGBA image brings its own (opaque here).
        const float shown = components == 3 ? 0.5f : 1.0f;
        SCOPED_TRACE(components);
        EXPECT_CHANNELS_NEAR(TopLeft(), shown, 0, 0);
    }
}

TEST_F(TextureUnitsTest, AShadowTextureTakesAUnitWithItsCoordinatesOnceItsDepthIsDrawn) {
    auto node = nodes.MakeNode<ShadowTexture>("ShadowTexture");
    auto owned = std::make_unique<ShadowTextureRenderCacheOpenGL>();
    // The node takes over the cache in the next line, so this plain pointer is good for as long as
    // the node keeps it.
    ShadowTextureRenderCacheOpenGL* cache = owned.get();
    node->SetRenderCache(std::move(owned));
    cache->map.target.request.width = cache->map.target.request.height = 16;
    cache->map.target.request.depthFormat = kTargetDepth;
    cache->map.target.request.colorFormat = kTargetNone;
    cache->map.target.request.colorTargets = 0;
    ASSERT_NE(nullptr, engine->GetBackend());
    ASSERT_NE(nullptr, cache->map.target.Acquire(*engine->GetBackend(), &registry)) << registry.GetLogText();
    // Set before the first visit, to show that this flag does not suffice while depthReady is
    // still false.
    cache->map.target.drawn = true;

    // Not drawn into yet: nothing is bound and nothing counted.
    visitor.GetState().ResetObject();
    visitor.ConstVisit(*node);
    EXPECT_EQ(0u, visitor.GetState().GetAppearance().unitsBound);

    cache->map.depthReady = true;
    visitor.GetState().ResetObject();
    visitor.ConstVisit(*node);
    const OpenGLDrawState::Appearance& appearance = visitor.GetState().GetAppearance();
    EXPECT_EQ(1u, appearance.unitsBound);
    EXPECT_EQ(1u, appearance.texCoordUnits);
    EXPECT_EQ(1u, appearance.texCoordSets);
    // TearDown does not unbind the shadow map that the visit left on the unit, so that is done
    // here.
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
}

} // namespace
} // namespace core
