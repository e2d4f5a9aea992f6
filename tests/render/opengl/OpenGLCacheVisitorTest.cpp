#include "render/opengl/OpenGLCacheVisitor.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/names/Namespace.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/scene/RootNode.h"
#include "io/ParsedSceneBinder.h"
#include "io/SceneReaders.h"
#include "nodes/BuiltInNodeClasses.h"
#include "nodes/appearance/Background.h"
#include "nodes/appearance/ComposedShader.h"
#include "nodes/appearance/ImageTexture.h"
#include "nodes/appearance/PixelTexture.h"
#include "nodes/geometry/IndexedFaceSet.h"
#include "nodes/geometry/Text.h"
#include "nodes/particles/ParticleSystem.h"
#include "render/caches/ParticleSystemRenderCache.h"
#include "render/opengl/GLTestSupport.h"
#include "platform/gl/GLContext.h"
#include "render/opengl/OpenGLRenderEngine.h"
#include "render/opengl/draw/TextureCaches.h"
#include "support/NodeTestEnv.h"

namespace core {
namespace {

// A world whose nodes have no caches yet, on an offscreen engine.
class OpenGLCacheVisitorTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!kelvra_gl_test::HaveDisplay())
            GTEST_SKIP() << "no X display";
        RegisterSceneReaders(env.registry);
        engine = std::make_unique<OpenGLRenderEngine>(&env.registry);
        ASSERT_TRUE(engine->Initialize(0, 32, 32)) << env.registry.GetLogText();
        engine->MakeCurrent();
        ASSERT_TRUE(env.registry.CreateSceneFromString(std::string("#VRML V2.0 utf8\n") + kWorld,
                                                       &env.world->GetChildren(), "", "VRML", false))
            << env.registry.GetLogText();
        ParsedSceneBinder::BindScene(env.world.Get());
    }
    void TearDown() override {
        env.registry.SetCurrentScene(nullptr);
        if (env.world)
            env.world->GetChildren().Clear();
        engine.reset();
    }
    template <class T> T* Named(const char* name) {
        const Namespace* names = env.world->GetNamespace(false);
        return dynamic_cast<T*>(Namespace::FindNode(names->GetNodeIdMap().GetId(name), names));
    }
    NodeBase* Top() { return env.world->GetChildren().GetNode(0); }

    static constexpr const char* kWorld = R"(DEF Top Group { children [
  Shape { appearance Appearance {
      shaders DEF Program ComposedShader { language "GLSL" parts ShaderPart { type "FRAGMENT"
        url "void main() { gl_FragColor = vec4(1.0); }" } }
      texture DEF Pixels PixelTexture { image 1 1 3 0xFF0000 } }
    geometry DEF Faces IndexedFaceSet { coord Coordinate { point [0 0 0, 1 0 0, 1 1 0] } coordIndex [0 1 2] } }
  Shape { appearance Appearance { texture DEF Image ImageTexture { url "missing.png" } }
    geometry DEF Words Text { string "ace" } }
  DEF Particles ParticleSystem { emitter PointEmitter { } }
  DEF Sky Background { skyColor [0 0 1, 1 1 1] skyAngle [1.2] groundColor [0 1 0] }
] })";

    testsupport::NodeTestEnv env{BuiltInNodeClasses()};
    std::unique_ptr<OpenGLRenderEngine> engine;
};

TEST_F(OpenGLCacheVisitorTest, ASubtreeGetsTheCachesItsSettingsAskFor) {
    struct Case {
        const char* name;
        bool appearance, geometry, texture;
    };
    const Case cases[] = {
        {"defaults", true, false, false},
        {"everything", true, true, true},
        {"nothing", false, false, false},
        {"geometry alone", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* name : {"Program", "Pixels", "Faces", "Image", "Words", "Particles"}) {
            if (auto* shader = Named<ComposedShader>(name))
                shader->SetRenderCache(nullptr);
            if (auto* pixels = Named<PixelTexture>(name))
                pixels->SetRenderCache(nullptr);
            if (auto* faces = Named<IndexedFaceSet>(name))
                faces->SetRenderCache(nullptr);
            if (auto* image = Named<ImageTexture>(name))
                image->SetRenderCache(nullptr);
            if (auto* words = Named<Text>(name))
                words->SetRenderCache(nullptr);
            if (auto* particles = Named<ParticleSystem>(name))
                particles->SetRenderCache(nullptr);
        }
        Named<Background>("Sky")->SetRenderCache(nullptr);
        env.registry.SetSetting("config/rendering/openGL/enableOpenGLAppearanceCaching", c.appearance);
        env.registry.SetSetting("config/rendering/openGL/enableOpenGLGeometryCaching", c.geometry);
        env.registry.SetSetting("config/rendering/openGL/enableOpenGLTextureCaching", c.texture);
        OpenGLCacheVisitor builder(&env.registry);
        builder.SetRenderEngine(engine.get());
        builder.ReadSettings();
        builder.BuildLoaded(*Top());
        EXPECT_EQ(c.appearance, Named<ComposedShader>("Program")->GetRenderCache() != nullptr);
        EXPECT_EQ(c.appearance, Named<PixelTexture>("Pixels")->GetRenderCache() != nullptr);
        EXPECT_EQ(c.geometry, Named<IndexedFaceSet>("Faces")->GetRenderCache() != nullptr);
        EXPECT_EQ(c.texture, Named<ImageTexture>("Image")->GetRenderCache() != nullptr);
        // A background's spheres and sides are built ahead only with both kinds of caching on.
        EXPECT_EQ(c.appearance && c.geometry, Named<Background>("Sky")->GetRenderCache() != nullptr);
        // A text is geometry; particle systems get theirs whatever the settings say.
        EXPECT_EQ(c.geometry, Named<Text>("Words")->GetRenderCache() != nullptr);
        EXPECT_NE(nullptr, Named<ParticleSystem>("Particles")->GetRenderCache());
    }
}

TEST_F(OpenGLCacheVisitorTest, AScriptsPreprocessRequestBuildsTheSubtreeInTheNextFrame) {
    EXPECT_EQ(nullptr, Named<ComposedShader>("Program")->GetRenderCache());
    env.world->AddPreprocessNode(Top());
    engine->BuildQueuedCaches(env.world.Get());
    EXPECT_NE(nullptr, Named<ComposedShader>("Program")->GetRenderCache());
    EXPECT_NE(nullptr, Named<PixelTexture>("Pixels")->GetRenderCache());
    // The engine's own builder keeps the defaults: geometry waits for its first drawing.
    EXPECT_EQ(nullptr, Named<IndexedFaceSet>("Faces")->GetRenderCache());
    EXPECT_EQ(0u, env.world->GetPreprocessQueue().GetCount());
}

TEST_F(OpenGLCacheVisitorTest, UpdateCachesBuildsTheCurrentWorld) {
    env.registry.SetCurrentScene(&env.world->GetRootScene());
    engine->UpdateCaches();
    EXPECT_NE(nullptr, Named<ComposedShader>("Program")->GetRenderCache());
    EXPECT_NE(nullptr, Named<ParticleSystem>("Particles")->GetRenderCache());
    // Geometry, texts among it, waits for its first drawing under the defaults.
    EXPECT_EQ(nullptr, Named<Text>("Words")->GetRenderCache());
}

// Queued nodes are built on the builder's own context, which shares its objects with the render context;
// the render context is current again afterwards. A builder that builds nothing ahead makes no context, and
// neither does one of the engine's short-lived builders (no own context asked for): it builds on the render
// context.
TEST_F(OpenGLCacheVisitorTest, QueuedNodesAreBuiltOnAContextSharedWithTheRenderContext) {
    const struct {
        bool ownContext;
        bool caching;
    } cases[] = {{true, true}, {true, false}, {false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.ownContext) + " " + std::to_string(c.caching));
        Named<PixelTexture>("Pixels")->SetRenderCache(nullptr);
        env.registry.SetSetting("config/rendering/openGL/enableOpenGLAppearanceCaching", c.caching);
        OpenGLCacheVisitor builder(&env.registry);
        builder.SetRenderEngine(engine.get());
        builder.ReadSettings();
        if (c.ownContext)
            builder.UseOwnContext();
        EXPECT_TRUE(builder.Enqueue(Top()));
        EXPECT_EQ(c.ownContext && c.caching, builder.HasOwnContext());
        EXPECT_TRUE(engine->GetRenderContext()->IsCurrent());
        auto* cache = dynamic_cast<PixelTextureRenderCacheOpenGL*>(Named<PixelTexture>("Pixels")->GetRenderCache());
        EXPECT_EQ(c.caching, cache != nullptr);
        if (cache) {
            EXPECT_EQ(GL_TRUE, glIsTexture(cache->GetTexture()));
        }
    }
}

} // namespace
} // namespace core
