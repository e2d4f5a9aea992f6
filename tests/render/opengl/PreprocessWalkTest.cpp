#include "render/opengl/walk/PreprocessWalk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/fields/SF.h"
#include "core/names/Namespace.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/scene/AvatarBase.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/scene/RootNode.h"
#include "core/scene/SceneBase.h"
#include "core/scene/SceneManagerBase.h"
#include "nodes/appearance/Appearance.h"
#include "nodes/appearance/GeneratedCubeMapTexture.h"
#include "nodes/appearance/ReflectionTexture.h"
#include "nodes/appearance/RefractionTexture.h"
#include "nodes/structure/CompositeTexture2D.h"
#include "nodes/structure/CompositeTexture3D.h"
#include "nodes/appearance/Shadow.h"
#include "nodes/appearance/ShadowTexture.h"
#include "nodes/appearance/Shape.h"
#include "nodes/particles/ParticleSimulation.h"
#include "nodes/particles/ParticleSystem.h"
#include "nodes/structure/Billboard.h"
#include "nodes/structure/Inline.h"
#include "nodes/structure/Layer2D.h"
#include "nodes/structure/StaticGroup.h"
#include "render/caches/BillboardRenderCache.h"
#include "render/opengl/walk/WalkCaches.h"
#include "io/ParsedSceneBinder.h"
#include "io/SceneReaders.h"
#include "nodes/BuiltInNodeClasses.h"
#include "nodes/registry/NodeFactoryList.h"
#include "nodes/structure/Layer3D.h"
#include "nodes/structure/LOD.h"
#include "core/abstract/NavigationInfoBase.h"
#include "runtime/Avatar.h"
#include "render/opengl/OpenGLRenderEngine.h"
#include "render/opengl/RenderScenes.h"
#include "support/NodeTestEnv.h"

namespace core {
namespace {

// A file of this test program's own: two suites running at once must not write each other's worlds.
std::filesystem::path WalkFile(const std::string& name) {
    return std::filesystem::temp_directory_path() / ("kelvra_walk_" + std::to_string(getpid()) + "_" + name);
}

// A world read from VRML text, an engine without a context (the walk needs none) and its walk.
class PreprocessWalkTest : public ::testing::Test {
protected:
    PreprocessWalkTest() { RegisterSceneReaders(env.registry); }
    ~PreprocessWalkTest() override { env.registry.SetCurrentScene(nullptr); }

    // Reads the world, binds its first bindable nodes and makes it the current scene of the given size,
    // with the camera at (0, 0, 10) looking down -z.
    void Load(const std::string& body, int width = 200, int height = 200) {
        ASSERT_TRUE(env.registry.CreateSceneFromString("#VRML V2.0 utf8\n" + body, &env.world->GetChildren(), "",
                                                       "VRML", false))
            << env.registry.GetLogText();
        ParsedSceneBinder::BindScene(env.world.Get());
        env.registry.SetCurrentScene(&env.world->GetRootScene());
        env.world->GetRootScene().SetViewportSize(width, height);
        if (AvatarBase* avatar = env.world->GetAvatar())
            avatar->SetWorldPosition({0.0f, 0.0f, 10.0f}, Quaternion<float>(0.0f, 0.0f, 0.0f, 1.0f));
    }

    void Frame() {
        engine.ClearQueue();
        walk().PreprocessFrame();
    }

    OpenGLPreprocessVisitor& walk() { return engine.GetPreprocessVisitor(); }
    OpenGLScene3D& scene() { return walk().GetRootScene3D(); }

    // The DEF names of the shapes in the scene's opaque list, in order.
    static std::vector<std::string> Names(const std::vector<OpenGLObject>& objects) {
        std::vector<std::string> names;
        for (const OpenGLObject& object : objects)
            names.push_back(object.shape->GetName());
        return names;
    }

    // The cache of the world's ShadowTexture "Map" once the walk has met it, as a shader's texture is met.
    ShadowTextureRenderCacheOpenGL* WalkShadowTextureMap() {
        const Namespace* names = env.world->GetNamespace(false);
        auto* texture = dynamic_cast<ShadowTexture*>(Namespace::FindNode(names->GetNodeIdMap().GetId("Map"), names));
        if (!texture)
            return nullptr;
        texture->ConstAccept(walk());
        return static_cast<ShadowTextureRenderCacheOpenGL*>(texture->GetRenderCache());
    }

    testsupport::NodeTestEnv env{BuiltInNodeClasses()};
    OpenGLRenderEngine engine{&env.registry};
};

const char* const kBox = "geometry Box { size 1 1 1 }";

std::string ShapeAt(const std::string& name, float x, float y, float z, const std::string& appearance = "") {
    return "Transform { translation " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z) +
           " children DEF " + name + " Shape { " + appearance + " " + kBox + " } }\n";
}

TEST_F(PreprocessWalkTest, EmptyWorldQueuesNothingAndAVisibleShapeIsCollected) {
    Load("");
    Frame();
    EXPECT_EQ(0u, engine.GetQueueLength());

    Load(ShapeAt("Front", 0, 0, 0) + ShapeAt("Behind", 0, 0, 20) + ShapeAt("Aside", 50, 0, 0));
    Frame();
    ASSERT_EQ(1u, engine.GetQueueLength());
    EXPECT_EQ(&scene(), engine.GetQueue().front());
    EXPECT_TRUE(scene().IsQueued());
    EXPECT_EQ((std::vector<std::string>{"Front"}), Names(scene().objects));
    EXPECT_EQ(2u, walk().GetCulledCount());
    // The shape's record is in eye space: 10 units in front of the camera.
    EXPECT_FLOAT_EQ(-10.0f, scene().objects[0].eyePoint.z);
    EXPECT_FLOAT_EQ(-10.0f, scene().viewMatrix.e[14]);
    EXPECT_FALSE(scene().projection.orthographic);
    EXPECT_GT(scene().projection.farDistance, 10.5f);
    EXPECT_TRUE(scene().headlight);

    // A second frame starts from an empty scene.
    Frame();
    EXPECT_EQ(1u, scene().objects.size());
}

TEST_F(PreprocessWalkTest, TheUsersHeadlightSwitchHoldsUntilTheNavigationInfoChangesIt) {
    Load("NavigationInfo { headlight TRUE }\n" + ShapeAt("Box", 0, 0, 0));
    auto* avatar = dynamic_cast<Avatar*>(env.world->GetAvatar());
    NavigationInfoBase* info = env.world->GetRootScene().GetBoundNavigationInfo();
    ASSERT_NE(avatar, nullptr);
    ASSERT_NE(info, nullptr);
    Frame();
    EXPECT_TRUE(scene().headlight);
    // The HeadLight command switches the avatar's; every later frame keeps it.
    avatar->headlight = false;
    Frame();
    Frame();
    EXPECT_FALSE(scene().headlight);
    // Each change of the world's value reaches the avatar once, and the user's switch holds after it.
    const struct {
        bool world;
        bool user;
    } steps[] = {{false, true}, {true, false}, {false, true}};
    for (const auto& step : steps) {
        info->GetHeadlightField().GetValue() = step.world;
        Frame();
        EXPECT_EQ(scene().headlight, step.world);
        EXPECT_EQ(avatar->headlight, step.world);
        avatar->headlight = step.user;
        Frame();
        Frame();
        EXPECT_EQ(scene().headlight, step.user);
    }
}

TEST_F(PreprocessWalkTest, AZoomingTransitionsFieldOfViewReplacesTheViewpointsWhileItRuns) {
    Load("Viewpoint { position 0 0 10 fieldOfView 0.6 }\n" + ShapeAt("Box", 0, 0, 0));
    auto* avatar = dynamic_cast<Avatar*>(env.world->GetAvatar());
    ASSERT_NE(avatar, nullptr);
    const auto halfAngleTangent = [this] { return scene().projection.top / scene().projection.nearDistance; };
    Frame();
    EXPECT_NEAR(halfAngleTangent(), std::tan(0.3f), 1e-4f);
    const Quaternion<float> still(0.0f, 0.0f, 0.0f, 1.0f);
    avatar->MoveToWithFieldOfView({}, still, 1.2f, {}, still, 0.4f, 10.0, AvatarBase::TransitionLinear);
    ASSERT_TRUE(avatar->IsTransitionRunning());
    Frame();
    EXPECT_NEAR(halfAngleTangent(), std::tan(0.6f), 1e-4f);
    avatar->FinishTransition();
    Frame();
    EXPECT_NEAR(halfAngleTangent(), std::tan(0.3f), 1e-4f);
}

// The avatar's near and far distances and view-volume planes (read by the sensors) follow the projection
// the frame was drawn with, also when the window changes shape.
TEST_F(PreprocessWalkTest, TheAvatarIsHandedThePerspectiveOfEachFrame) {
    Load("Viewpoint { position 0 0 10 fieldOfView 0.6 }\n" + ShapeAt("Box", 0, 0, 0));
    auto* avatar = dynamic_cast<Avatar*>(env.world->GetAvatar());
    ASSERT_NE(avatar, nullptr);
    const struct {
        int width;
        int height;
        float fieldOfView;
    } windows[] = {{300, 200, 0.6f}, {100, 200, 2.0f * std::atan(std::tan(0.3f) / 0.5f)}, {200, 200, 0.6f}};
    for (const auto& window : windows) {
        SCOPED_TRACE(window.width);
        env.world->GetRootScene().SetViewportSize(window.width, window.height);
        Frame();
        const RenderProjection& drawn = scene().projection;
        EXPECT_GT(drawn.farDistance, 10.5f);
        EXPECT_LT(drawn.farDistance, 100.0f);
        EXPECT_FLOAT_EQ(avatar->GetNearDistance(), drawn.nearDistance);
        EXPECT_FLOAT_EQ(avatar->GetFarDistance(), drawn.farDistance);
        EXPECT_NEAR(avatar->GetCachedFieldOfView(), window.fieldOfView, 1e-5f);
        // The top plane is (0, 1, tan(fov / 2), 0).
        EXPECT_NEAR(avatar->GetViewVolumePlanes()[2].z, std::tan(window.fieldOfView / 2.0f), 1e-5f);
    }
}

TEST_F(PreprocessWalkTest, TheAvatarIsHandedTheOrthographicBoxOfTheFrame) {
    Load("OrthoViewpoint { position 0 0 10 fieldOfView [-2 -1 2 1] }\n" + ShapeAt("Box", 0, 0, 0));
    auto* avatar = dynamic_cast<Avatar*>(env.world->GetAvatar());
    ASSERT_NE(avatar, nullptr);
    Frame();
    ASSERT_TRUE(scene().projection.orthographic);
    EXPECT_FLOAT_EQ(avatar->GetNearDistance(), scene().projection.nearDistance);
    EXPECT_FLOAT_EQ(avatar->GetFarDistance(), scene().projection.farDistance);
    EXPECT_LT(avatar->GetCachedFieldOfView(), 0.0f);
    // In a square window the box keeps its x extent and its y extent grows: the left plane stays at x = -2.
    EXPECT_FLOAT_EQ(avatar->GetViewVolumePlanes()[0].w, -2.0f);
}

TEST_F(PreprocessWalkTest, TheNavigationAvatarIsCollectedInEyeSpace) {
    Load("NavigationInfo { avatar Avatar { cameraOffset 0 0 3 children DEF Body Shape { " + std::string(kBox) +
         " } } }\n" + ShapeAt("World", 0, 0, 0));
    Frame();
    ASSERT_EQ((std::vector<std::string>{"Body", "World"}), Names(scene().objects));
    // The body sits 3 in front of the camera, which in turn stands 3 behind the viewer's position.
    EXPECT_FLOAT_EQ(-3.0f, scene().objects[0].eyePoint.z);
    EXPECT_FLOAT_EQ(-13.0f, scene().objects[1].eyePoint.z);
}

TEST_F(PreprocessWalkTest, TransparentShapesGoToTheSortedList) {
    Load(ShapeAt("Clear", 0, 0, 0, "appearance Appearance { material Material { transparency 0.5 } }") +
         ShapeAt("Solid", 0, 0, 0, "appearance Appearance { material Material { } }") +
         ShapeAt("Pixels", 0, 0, 0, "appearance Appearance { texture PixelTexture { image 1 1 4 0xFF0000FF } }") +
         "DEF Rgba Shape { geometry IndexedFaceSet { coord Coordinate { point [0 0 0, 1 0 0, 0 1 0] } "
         "coordIndex [0 1 2] color ColorRGBA { color [1 0 0 0.5] } } }\n"
         "DEF Rgb Shape { geometry IndexedFaceSet { coord Coordinate { point [0 0 0, 1 0 0, 0 1 0] } "
         "coordIndex [0 1 2] color Color { color [1 0 0] } } }\n");
    Frame();
    EXPECT_EQ((std::vector<std::string>{"Solid", "Rgb"}), Names(scene().objects));
    std::vector<std::string> transparent;
    for (const auto& object : scene().transparentObjects)
        transparent.push_back(object->node->GetName());
    EXPECT_EQ((std::vector<std::string>{"Clear", "Pixels", "Rgba"}), transparent);
    EXPECT_FLOAT_EQ(-10.0f, scene().transparentObjects[0]->key.z);
}

TEST_F(PreprocessWalkTest, ScopedLightsOpenASubSceneForTheirGroup) {
    Load("Transform { children [ DirectionalLight { global FALSE } " + ShapeAt("LitA", 0, 0, 0) +
         ShapeAt("LitB", 0, 1, 0) +
         " ClipPlane { } LocalFog { } ] }\n" + ShapeAt("Beside", 0, -1, 0) +
         "Group { children Group { children PointLight { global TRUE } } }\n"
         "Group { children DirectionalLight { on FALSE global TRUE } }\n");
    Frame();
    EXPECT_EQ((std::vector<std::string>{"Beside"}), Names(scene().objects));
    ASSERT_EQ(1u, scene().lights.size());
    EXPECT_EQ(NodeTypePointLight, scene().lights[0].light->GetNodeType());
    ASSERT_EQ(1u, scene().subScenes.size());
    const OpenGLSubScene3D& scope = *scene().subScenes[0];
    EXPECT_EQ(&scene(), scope.parent);
    EXPECT_EQ((std::vector<std::string>{"LitA", "LitB"}), Names(scope.objects));
    EXPECT_EQ(1u, scope.lights.size());
    EXPECT_EQ(1u, scope.scopeObjects.size());
    EXPECT_NE(nullptr, scope.fog);
}

TEST_F(PreprocessWalkTest, CullingByFrustumNearFarAndSize) {
    Load(ShapeAt("Any", 0, 0, 0));
    Frame();
    OpenGLPreprocessVisitor& w = walk();
    // The camera sits at z 10 and the world's box reaches to z 0.5: near 0.125, far 10.5.
    const struct {
        const char* what;
        Vec3<float> center;
        Vec3<float> size;
        uint64_t children;
        bool culled;
    } cases[] = {
        {"no children", {0, 0, 0}, {1, 1, 1}, 0, true},
        {"empty box", {0, 0, 0}, {0, 0, 0}, 1, true},
        {"in front", {0, 0, 0}, {1, 1, 1}, 2, false},
        {"straddles the eye", {0, 0, 10}, {1, 1, 1}, 2, false},
        {"behind the eye", {0, 0, 15}, {1, 1, 1}, 2, true},
        {"beyond far", {0, 0, -5}, {1, 1, 1}, 2, true},
        {"left of the view", {-20, 0, 0}, {1, 1, 1}, 2, true},
        {"above the view", {0, 20, 0}, {1, 1, 1}, 2, true},
    };
    for (const auto& item : cases) {
        w.SetCullFlags(0);
        EXPECT_EQ(item.culled, w.IsCulled(item.center, item.size, item.children)) << item.what;
    }
    // A box wholly inside lets the tests below it skip the frustum.
    w.SetCullFlags(0);
    EXPECT_FALSE(w.IsCulled({0, 0, 0}, {1, 1, 1}, 2));
    EXPECT_EQ(2, w.GetCullFlags());
    EXPECT_FALSE(w.IsCulled({0, 0, 15}, {1, 1, 1}, 2));
    // A group with one child is tested once: the next test down the chain is skipped...
    w.SetCullFlags(0);
    EXPECT_FALSE(w.IsCulled({0, 0, -4}, {1, 1, 12}, 1));
    EXPECT_FALSE(w.IsCulled({0, 0, 15}, {1, 1, 1}, 1));
    // ...and below a group of several children each is tested again.
    EXPECT_FALSE(w.IsCulled({0, 0, 15}, {1, 1, 1}, 3));
    EXPECT_TRUE(w.IsCulled({0, 0, 15}, {1, 1, 1}, 2));
}

TEST_F(PreprocessWalkTest, SmallObjectsAreCulledOutsideTheSafeZone) {
    Load(ShapeAt("Near", 0, 0, 0) + ShapeAt("Far", 0, 0, -150));
    env.registry.SetSetting("config/rendering/openGL/smallObjectPixelThreshold", 40);
    engine.ApplySettings();
    Frame();
    // 40 pixels of 200 at 45 degrees: tan(pi/8) * 2 * 40 / 200.
    EXPECT_NEAR(0.1657f, walk().GetSmallObjectThreshold(), 0.001f);
    // The far box (diameter about 1.7, 160 away) is below the threshold and beyond a tenth of the far distance.
    EXPECT_EQ((std::vector<std::string>{"Near"}), Names(scene().objects));

    env.registry.SetSetting("config/rendering/openGL/smallObjectPixelThreshold", 0);
    engine.ApplySettings();
    Frame();
    EXPECT_EQ((std::vector<std::string>{"Near", "Far"}), Names(scene().objects));
}

TEST_F(PreprocessWalkTest, ChoosingGroupsPickTheirChildren) {
    Load("OrderedGroup { order [2 0 1] children [" + ShapeAt("O0", 0, 0, 0) + ShapeAt("O1", 0, 0, 0) +
         ShapeAt("O2", 0, 0, 0) + ShapeAt("O3", 0, 0, 0) + "] }\n" +
         "Switch { whichChoice 1 children [" + ShapeAt("S0", 0, 0, 0) + ShapeAt("S1", 0, 0, 0) + "] }\n" +
         "Switch { whichChoice 5 children [" + ShapeAt("Sx", 0, 0, 0) + "] }\n" +
         "DEF Detail LOD { range [5 15] children [" + ShapeAt("L0", 0, 0, 0) + ShapeAt("L1", 0, 0, 0) +
         ShapeAt("L2", 0, 0, 0) + "] }\n" + "CADLayer { visible [TRUE FALSE] children [" + ShapeAt("C0", 0, 0, 0) +
         ShapeAt("C1", 0, 0, 0) + ShapeAt("C2", 0, 0, 0) + "] }\n");
    Frame();
    EXPECT_EQ((std::vector<std::string>{"O1", "O2", "O0", "O3", "S1", "L1", "C0", "C2"}), Names(scene().objects));
    auto* lod = dynamic_cast<LOD*>(env.world->GetChildren().GetNode(3));
    ASSERT_NE(nullptr, lod);
    EXPECT_EQ(1, lod->levelChanged.GetValue());

    env.world->GetAvatar()->SetWorldPosition({0.0f, 0.0f, 30.0f}, Quaternion<float>(0.0f, 0.0f, 0.0f, 1.0f));
    Frame();
    EXPECT_EQ(2, lod->levelChanged.GetValue());
}

TEST_F(PreprocessWalkTest, CadFacesBringTheirShapesWhereTheyStand) {
    Load("CADFace { shape DEF Alone Shape { " + std::string(kBox) + " } }\n" +
         "CADAssembly { children CADPart { translation 2 0 0 children [ CADFace { shape DEF Placed Shape { " +
         kBox + " } } CADFace { } ] } }\n" +
         "CADLayer { visible [FALSE] children CADFace { shape DEF Hidden Shape { " + kBox + " } } }\n");
    Frame();
    ASSERT_EQ((std::vector<std::string>{"Alone", "Placed"}), Names(scene().objects));
    EXPECT_NEAR(0.0f, scene().objects[0].eyePoint.x, 1e-4f);
    EXPECT_NEAR(2.0f, scene().objects[1].eyePoint.x, 1e-4f);
}

TEST_F(PreprocessWalkTest, AParticleSystemAgesOncePerDrawnFrameAndOnlyWhenItIsShown) {
    // Ten particles a second, a tenth of a second a frame: one new particle per advance.
    const std::string system = "ParticleSystem { emitter PointEmitter { } creationRate 10 lifetimeVariation 0 }";
    Load("DEF Shown " + system + "\nSwitch { whichChoice -1 choice DEF Unchosen " + system + " }\n" +
         "Transform { translation 0 0 40 children DEF Behind ParticleSystem { bboxSize 1 1 1 "
         "emitter PointEmitter { } creationRate 10 } }\n");
    env.registry.SetFrameTime(0.1f);
    const Namespace* names = env.world->GetNamespace(false);
    auto particles = [&](const char* name) -> size_t {
        auto* node = dynamic_cast<ParticleSystem*>(Namespace::FindNode(names->GetNodeIdMap().GetId(name), names));
        EXPECT_NE(nullptr, node) << name;
        return node && node->GetSimulation() ? node->GetSimulation()->GetParticles().size() : 0;
    };
    Frame();
    Frame(); // prepared again, never drawn: no second step
    EXPECT_EQ(1u, particles("Shown"));
    auto* shown = dynamic_cast<ParticleSystem*>(scene().objects.at(0).shape);
    ASSERT_NE(nullptr, shown);
    for (int drawn = 0; drawn < 4; ++drawn) {
        shown->MarkDrawn();
        Frame();
    }
    EXPECT_EQ(5u, particles("Shown"));
    EXPECT_NEAR(0.5, shown->GetSimulation()->GetParticles().front().age, 0.1);
    EXPECT_EQ(0u, particles("Unchosen"));
    EXPECT_EQ(0u, particles("Behind"));
}

TEST_F(PreprocessWalkTest, AParticleSystemsTransparencyIsDecidedOnceFromItsAppearanceRampAndPointGeometry) {
    struct Case {
        const char* name;
        std::string fields;
        bool transparent;
    };
    const Case cases[] = {
        {"an RGBA ramp under a material", "appearance Appearance { material Material { } } "
         "colorRamp ColorRGBA { color [1 0 0 0.5] } colorKey [0]", true},
        {"an RGB ramp", "colorRamp Color { color [1 0 0] } colorKey [0]", false},
        {"points of an RGBA point set", "geometryType \"POINT\" geometry PointSet { color ColorRGBA { color [1 0 0 0.5] } "
         "coord Coordinate { point [0 0 0] } }", true},
        {"quads ignore their geometry", "geometry PointSet { color ColorRGBA { color [1 0 0 0.5] } "
         "coord Coordinate { point [0 0 0] } }", false},
        {"a half transparent material", "appearance Appearance { material DEF Stuff Material { transparency 0.5 } }", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.ClearQueue();
        env.registry.SetCurrentScene(nullptr);
        env.world->GetChildren().Clear();
        Load("ParticleSystem { emitter PointEmitter { } bboxSize 1 1 1 " + c.fields + " }\n");
        Frame();
        EXPECT_EQ(c.transparent ? 1u : 0u, scene().transparentObjects.size());
        EXPECT_EQ(c.transparent ? 0u : 1u, scene().objects.size());
    }
    // Decided when the cache was set up: a material made opaque later keeps the system blending.
    const Namespace* names = env.world->GetNamespace(false);
    NodeBase* stuff = Namespace::FindNode(names->GetNodeIdMap().GetId("Stuff"), names);
    ASSERT_NE(nullptr, stuff);
    SF<float> opaque(0.0f);
    testsupport::NodeTestEnv::Set(*stuff, "transparency", opaque);
    Frame();
    EXPECT_EQ(1u, scene().transparentObjects.size());
}

TEST_F(PreprocessWalkTest, ABlendingSystemOfQuadsSortsEachParticleAmongTheTransparentShapes) {
    struct Case {
        const char* geometryType;
        bool eachParticle;
    };
    for (const Case c : {Case{"QUAD", true}, Case{"TRIANGLE", true}, Case{"POINT", false}, Case{"LINE", false}}) {
        SCOPED_TRACE(c.geometryType);
        engine.ClearQueue();
        env.registry.SetCurrentScene(nullptr);
        env.world->GetChildren().Clear();
        Load(std::string("ParticleSystem { emitter PointEmitter { } bboxSize 1 1 1 creationRate 50 geometryType \"") +
             c.geometryType + "\" appearance Appearance { material Material { transparency 0.5 } } }\n");
        env.registry.SetFrameTime(0.1f);
        Frame();
        const auto* system = dynamic_cast<ParticleSystem*>(env.world->GetChildren().GetNode(0));
        ASSERT_NE(nullptr, system);
        ASSERT_NE(nullptr, system->GetSimulation());
        const size_t live = system->GetSimulation()->GetParticles().size();
        ASSERT_GT(live, 0u);
        EXPECT_EQ(c.eachParticle ? 1 + live : 1u, scene().transparentObjects.size());
        if (c.eachParticle) {
            EXPECT_EQ(OpenGLTransparentObject::kSystemFrame, scene().transparentObjects.front()->particle);
            EXPECT_EQ(0, scene().transparentObjects[1]->particle);
        } else {
            EXPECT_EQ(OpenGLTransparentObject::kWholeSystem, scene().transparentObjects.front()->particle);
        }
    }
}

TEST_F(PreprocessWalkTest, ACollidableInTheSceneDrawsItsShapeAtItsPose) {
    Load("CollidableOffset { translation 0 1 0 collidable CollidableShape { translation 2 0 0 "
         "shape DEF Held Shape { " + std::string(kBox) + " } } }\n"
         "CollidableShape { translation 0 0 40 shape DEF Behind Shape { " + kBox + " } }\n");
    Frame();
    ASSERT_EQ((std::vector<std::string>{"Held"}), Names(scene().objects));
    const Matrix4<float>& placed = scene().objects.front().matrix;
    Vec3<float> origin;
    placed.TransformPoint(origin);
    // In eye space, the camera at 0 0 10.
    EXPECT_NEAR(2.0f, origin.x, 1e-4f);
    EXPECT_NEAR(1.0f, origin.y, 1e-4f);
    EXPECT_NEAR(-10.0f, origin.z, 1e-4f);
}

// A collidable is not culled by its own box: its shape decides, by the shape's own.
TEST_F(PreprocessWalkTest, ACollidableIsNotCulledByItsOwnBox) {
    Load("DEF Other Shape { " + std::string(kBox) + " }\n"
         "CollidableShape { bboxCenter 0 0 40 bboxSize 1 1 1 shape DEF Seen Shape { " + kBox +
         " } }\nCollidableOffset { bboxCenter 0 0 40 bboxSize 1 1 1 collidable CollidableShape { "
         "shape DEF Held Shape { " + kBox + " } } }\n");
    Frame();
    EXPECT_EQ((std::vector<std::string>{"Other", "Seen", "Held"}), Names(scene().objects));
}

TEST_F(PreprocessWalkTest, AnLodLevelIsBuiltTheFirstTimeItIsShown) {
    Load("DEF Detail LOD { range [5 15] children [" + ShapeAt("L0", 0, 0, 0) + ShapeAt("L1", 0, 0, 0) +
         ShapeAt("L2", 0, 0, 0) + "] }\n");
    auto* lod = dynamic_cast<LOD*>(env.world->GetChildren().GetNode(0));
    ASSERT_NE(nullptr, lod);
    auto states = [&] {
        return std::vector<int>{lod->GetLevelState(0), lod->GetLevelState(1), lod->GetLevelState(2)};
    };
    // Read without the cache walk: nothing is built until a level is chosen.
    EXPECT_EQ((std::vector<int>{0, 0, 0}), states());
    Frame();
    EXPECT_EQ((std::vector<std::string>{"L1"}), Names(scene().objects));
    EXPECT_EQ((std::vector<int>{0, LOD::LevelReady, 0}), states());
    env.world->GetAvatar()->SetWorldPosition({0.0f, 0.0f, 30.0f}, Quaternion<float>(0.0f, 0.0f, 0.0f, 1.0f));
    Frame();
    EXPECT_EQ((std::vector<std::string>{"L2"}), Names(scene().objects));
    EXPECT_EQ((std::vector<int>{0, LOD::LevelReady, LOD::LevelReady}), states());
    // A level left building by a dropped queue is handed over again rather than never shown.
    lod->SetLevelState(2, LOD::LevelBuilding);
    Frame();
    EXPECT_EQ((std::vector<std::string>{"L2"}), Names(scene().objects));
    EXPECT_EQ(LOD::LevelReady, lod->GetLevelState(2));
}

TEST_F(PreprocessWalkTest, LayoutAndScreenGroupsAreWalkedAsGroups) {
    Load("LayoutGroup { children [" + ShapeAt("InLayout", 0, 0, 0) + "] }\n" + "ScreenGroup { children [" +
         ShapeAt("OnScreen", 0, 0, 0) + "] }\n" + "Collision { children [" + ShapeAt("Colliding", 0, 0, 0) +
         "] }\n");
    engine.GetStatistics().enabled = true;
    Frame();
    EXPECT_EQ((std::vector<std::string>{"InLayout", "OnScreen", "Colliding"}), Names(scene().objects));
    // Each group and each Transform counts once while statistics are shown.
    EXPECT_EQ(6, engine.GetStatistics().groupsVisited);
}

TEST_F(PreprocessWalkTest, OcclusionCandidatesAreLargeOpaqueMeshes) {
    std::string indices;
    for (int i = 0; i < 250; ++i)
        indices += "0 1 2 -1 ";
    Load("DEF Big Shape { geometry IndexedFaceSet { coord Coordinate { point [0 0 0, 1 0 0, 0 1 0] } coordIndex [" +
         indices + "] } }\n" + ShapeAt("Small", 0, 0, 0));
    Frame();
    EXPECT_TRUE(scene().occlusionObjects.empty());
    EXPECT_EQ(2u, scene().objects.size());

    env.registry.SetSetting("config/rendering/openGL/occlusionEnabled", true);
    engine.ApplySettings();
    Frame();
    ASSERT_EQ(1u, scene().occlusionObjects.size());
    EXPECT_EQ("Big", scene().occlusionObjects[0]->shape->GetName());
    EXPECT_EQ((std::vector<std::string>{"Small"}), Names(scene().objects));
}

TEST_F(PreprocessWalkTest, StaticGroupsWithAListAreWalkedOnceIntoTheirOwnScene) {
    Load("DEF Kept StaticGroup { useDisplayList TRUE children [" + ShapeAt("In", 0, 0, 0) + "] }\n" +
         "StaticGroup { children [" + ShapeAt("Flagged", 0, 0, 0) + "] }\n");
    Frame();
    ASSERT_EQ(2u, scene().objects.size());
    EXPECT_EQ("Kept", scene().objects[0].shape->GetName());
    EXPECT_TRUE(scene().objects[1].inRenderGroup);
    EXPECT_EQ(1u, engine.GetQueueLength());
    auto* kept = dynamic_cast<StaticGroup*>(env.world->GetChildren().GetNode(0));
    ASSERT_NE(nullptr, kept);
    auto* cache = static_cast<StaticGroupRenderCacheOpenGL*>(kept->GetRenderCache());
    ASSERT_NE(nullptr, cache);
    Frame();
    ASSERT_EQ(1u, cache->scene.objects.size());
    EXPECT_EQ("In", cache->scene.objects[0].shape->GetName());
    EXPECT_TRUE(cache->scene.objects[0].inRenderGroup);
    // The group's content sits in the group's own coordinates.
    EXPECT_EQ(Matrix4<float>::kIdentity, cache->scene.objects[0].matrix.kind);
}

TEST_F(PreprocessWalkTest, AFilledStaticGroupIsNotWalkedAgainUntilItsCacheLetsGo) {
    Load("DEF Kept StaticGroup { useDisplayList TRUE children DEF Detail LOD { range [15] children [" +
         ShapeAt("Near", 0, 0, 0) + ShapeAt("Far", 0, 0, 0) + "] } }\n");
    auto* kept = dynamic_cast<StaticGroup*>(env.world->GetChildren().GetNode(0));
    ASSERT_NE(nullptr, kept);
    auto* lod = dynamic_cast<LOD*>(kept->children.GetNode(0));
    ASSERT_NE(nullptr, lod);
    Frame();
    auto* cache = static_cast<StaticGroupRenderCacheOpenGL*>(kept->GetRenderCache());
    ASSERT_NE(nullptr, cache);
    EXPECT_TRUE(cache->filled);
    EXPECT_EQ((std::vector<std::string>{"Near"}), Names(cache->scene.objects));
    EXPECT_EQ(0, lod->levelChanged.GetValue());
    // Not drawn yet: its records are collected again.
    Frame();
    EXPECT_EQ((std::vector<std::string>{"Near"}), Names(cache->scene.objects));
    // Drawn into a list (the drawing side empties the scene and keeps the list's name): the level of the
    // first frames stays, and no level_changed goes out.
    cache->scene.Clear();
    cache->displayList = 1;
    lod->center.GetValue() = Vec3<float>(0.0f, 0.0f, 100.0f);
    Frame();
    EXPECT_EQ((std::vector<std::string>{"Kept"}), Names(scene().objects));
    EXPECT_TRUE(cache->scene.objects.empty());
    EXPECT_EQ(0, lod->levelChanged.GetValue());
    // The cache's mark cleared: walked again.
    cache->filled = false;
    Frame();
    EXPECT_EQ((std::vector<std::string>{"Far"}), Names(cache->scene.objects));
    EXPECT_EQ(1, lod->levelChanged.GetValue());
    cache->displayList = 0;
}

TEST_F(PreprocessWalkTest, LayerSetReplacesTheRootSceneWithItsOwn2DScene) {
    Load("DEF Set LayerSet { order [0 2] layers [ Layer { children [" + ShapeAt("One", 0, 0, 0) +
             "] } DEF Second Layer { viewport Viewport { clipBoundary [25 75 25 75] } children [" +
             ShapeAt("Two", 0, 0, 0) + "] } ] }\n" + ShapeAt("Base", 0, 0, 0),
         800, 600);
    Frame();
    ASSERT_EQ(1u, engine.GetQueueLength());
    auto* top = dynamic_cast<OpenGLScene2D*>(engine.GetQueue().front());
    ASSERT_NE(nullptr, top);
    // Layer 0 (the world's own scene) first, then layer 2.
    ASSERT_EQ(2u, top->objects.size());
    EXPECT_EQ("Set", top->objects[0]->shape->GetName());
    EXPECT_EQ("Second", top->objects[1]->shape->GetName());
    EXPECT_FLOAT_EQ(0.75f, top->top);
    EXPECT_EQ((std::vector<std::string>{"Base"}), Names(scene().objects));

    NodeBase* second = top->objects[1]->shape;
    auto* layerScene = dynamic_cast<OpenGLScene3D*>(walk().FindLayerScene(second));
    ASSERT_NE(nullptr, layerScene);
    EXPECT_EQ((std::vector<std::string>{"Two"}), Names(layerScene->objects));
    SceneBase* view = second->GetScene();
    EXPECT_EQ((std::vector<int>{200, 150, 400, 300}),
              (std::vector<int>{view->GetViewportX(), view->GetViewportY(), view->GetViewportWidth(),
                                view->GetViewportHeight()}));
}

TEST_F(PreprocessWalkTest, TwoDimensionalWorldsCollectFlatEntries) {
    Load("Layer3D { renderAllCounter 2 children [ Switch { children [" + ShapeAt("A", 0, 0, 0) +
         ShapeAt("B", 0, 0, 0) + "] } DirectionalLight { global TRUE } ] }\n");
    Frame();
    ASSERT_EQ(1u, engine.GetQueueLength());
    OpenGLScene2D& flat = walk().GetRootScene2D();
    EXPECT_EQ(&flat, engine.GetQueue().front());
    ASSERT_EQ(1u, flat.objects.size());
    auto* layer = dynamic_cast<Layer3D*>(flat.objects[0]->shape);
    ASSERT_NE(nullptr, layer);
    // While the counter runs the layer walks every Switch child; it counts down once per frame.
    EXPECT_EQ(1, layer->renderAllCounter.GetValue());
    Frame();
    Frame();
    EXPECT_EQ(0, layer->renderAllCounter.GetValue());
}

TEST_F(PreprocessWalkTest, ALayer3DOutsideItsParentCollectsNothing) {
    Load("OrderedGroup { children [ Transform2D { translation 5 0 children Layer3D { size 0.5 0.5 children [" +
         ShapeAt("Hidden", 0, 0, 0) + "] } } Layer3D { size 0.5 0.5 children [" + ShapeAt("Shown", 0, 0, 0) +
         "] } ] }\n");
    Frame();
    OpenGLScene2D& flat = walk().GetRootScene2D();
    ASSERT_EQ(1u, flat.objects.size());
    auto* shown = dynamic_cast<Layer3D*>(flat.objects[0]->shape);
    ASSERT_NE(nullptr, shown);
    auto* cache = static_cast<Layer3DRenderCacheOpenGL*>(shown->GetRenderCache());
    ASSERT_NE(nullptr, cache);
    EXPECT_EQ((std::vector<std::string>{"Shown"}), Names(cache->scene.objects));
    // The root's 2D system spans -1..1: a size of 0.5 is a quarter of the 200-pixel window, in its middle.
    EXPECT_EQ((std::vector<int>{75, 75, 50, 50}), (std::vector<int>{cache->rectangle.x, cache->rectangle.y,
                                                                      cache->rectangle.width, cache->rectangle.height}));
}

TEST_F(PreprocessWalkTest, OrthographicViewpointsKeepPixelsSquare) {
    Load("OrthoViewpoint { fieldOfView [-2 -1 2 1] }\n" + ShapeAt("Any", 0, 0, 0), 200, 100);
    Frame();
    EXPECT_TRUE(scene().projection.orthographic);
    EXPECT_FLOAT_EQ(-1.0f, scene().projection.bottom);
    EXPECT_FLOAT_EQ(2.0f, scene().projection.right);

    env.world->GetRootScene().SetViewportSize(100, 100);
    Frame();
    EXPECT_FLOAT_EQ(-2.0f, scene().projection.bottom);
    EXPECT_FLOAT_EQ(2.0f, scene().projection.top);
    EXPECT_FLOAT_EQ(2.0f, scene().projection.right);
}

TEST_F(PreprocessWalkTest, ATallViewportKeepsTheFieldOfViewOnItsWidth) {
    Load("Viewpoint { fieldOfView 1.0 }\n" + ShapeAt("Any", 0, 0, 0), 100, 200);
    Frame();
    const RenderProjection& projection = scene().projection;
    EXPECT_NEAR(std::tan(0.5f), projection.right / projection.nearDistance, 0.0001f);
}

TEST_F(PreprocessWalkTest, AutomaticFrameRateSizesItsThresholdWhileTheViewMoves) {
    Load(ShapeAt("Any", 0, 0, 0));
    env.registry.SetSetting("config/rendering/openGL/useAutoFramerate", true);
    env.registry.SetSetting("config/rendering/openGL/autoFramerateTargetFPS", 20.0f);
    engine.ApplySettings();
    env.registry.SetFrameTime(0.2f);
    env.registry.viewChanged = true;
    const float expected[] = {0.05f, 0.1f, 0.1f};
    for (float value : expected) {
        Frame();
        EXPECT_FLOAT_EQ(value, walk().GetSmallObjectThreshold());
    }
    env.registry.viewChanged = false;
    Frame();
    EXPECT_EQ(0.0f, walk().GetSmallObjectThreshold());
}

TEST_F(PreprocessWalkTest, ShadowsFillTheirScenesAndReportTheFirstFailureOnce) {
    env.EnableContentMessages();
    Load("DEF Lit Shadow { occluders [" + ShapeAt("Caster", 0, 1, 0) +
         "] light DirectionalLight { global TRUE direction 0 -1 0 } receivers [" + ShapeAt("Floor", 0, 0, 0) +
         "] }\n" + "DEF Spot Shadow { occluders [" + ShapeAt("Caster2", 0, 1, 0) + "] light SpotLight { global TRUE } }\n" +
         "DEF Bare Shadow { light DirectionalLight { global TRUE } }\n" +
         "DEF Scoped Shadow { occluders [" + ShapeAt("Caster3", 0, 1, 0) + "] light DirectionalLight { } }\n");
    Frame();
    // The shadow scenes are queued before the world's scene, the last one met first.
    ASSERT_EQ(5u, engine.GetQueueLength());
    EXPECT_EQ(&scene(), engine.GetQueue().back());
    auto* lit = static_cast<ShadowRenderCacheOpenGL*>(
        static_cast<Shadow*>(env.world->GetChildren().GetNode(0))->GetRenderCache());
    ASSERT_NE(nullptr, lit);
    EXPECT_TRUE(lit->usable);
    EXPECT_EQ(ShadowLight::Directional, lit->light.mode);
    EXPECT_FLOAT_EQ(-1.0f, lit->light.vector.y);
    EXPECT_EQ((std::vector<std::string>{"Caster"}), Names(lit->occluders.objects));
    EXPECT_EQ((std::vector<std::string>{"Floor"}), Names(lit->receivers.objects));
    // A light that is not global (a DirectionalLight's default) is no light for a shadow.
    auto* scoped = static_cast<ShadowRenderCacheOpenGL*>(
        static_cast<Shadow*>(env.world->GetChildren().GetNode(3))->GetRenderCache());
    ASSERT_NE(nullptr, scoped);
    EXPECT_EQ(std::vector<std::string>{"Caster3"}, Names(scoped->occluders.objects));
    EXPECT_EQ(ShadowLight::None, scoped->light.mode);
    EXPECT_FALSE(scoped->usable);
    // The world's scene draws the shadows through their own entries.
    EXPECT_EQ(4u, scene().objects.size());
    const std::string log = env.TakeLog();
    EXPECT_NE(std::string::npos, log.find("One of the shadow nodes cannot be processed. No lights!"));
    EXPECT_EQ(std::string::npos, log.find("No occluders!"));
    Frame();
    EXPECT_EQ(std::string::npos, env.TakeLog().find("shadow nodes"));
}

// Occluders cast whether or not the view holds them; receivers out of the view are culled as anything is.
TEST_F(PreprocessWalkTest, AShadowCullsItsReceiversButNotItsOccluders) {
    Load("Shadow { occluders [" + ShapeAt("Caster", 0, 1, 0) + ShapeAt("FarCaster", 50, 1, 0) +
         "] light DirectionalLight { global TRUE direction 0 -1 0 } receivers [" + ShapeAt("Floor", 0, 0, 0) +
         ShapeAt("FarFloor", 50, 0, 0) + "] }\n");
    Frame();
    auto* cache = static_cast<ShadowRenderCacheOpenGL*>(
        static_cast<Shadow*>(env.world->GetChildren().GetNode(0))->GetRenderCache());
    ASSERT_NE(nullptr, cache);
    EXPECT_EQ((std::vector<std::string>{"Caster", "FarCaster"}), Names(cache->occluders.objects));
    EXPECT_EQ((std::vector<std::string>{"Floor"}), Names(cache->receivers.objects));
}

// The light's view is fitted around the boxes of the Shadow's own children: a child holding two shapes
// apart counts with its whole box, whose far corners an oblique light sees wider than either shape's.
TEST_F(PreprocessWalkTest, AShadowFitsItsLightAroundTheBoxesOfItsChildren) {
    Load("Shadow { occluders Group { children [" + ShapeAt("A", 1, 0, -1) + ShapeAt("B", -1, 0, 1) +
         "] } light DirectionalLight { global TRUE direction 1 -1 -1 } receivers Transform { translation 0 -2 0 "
         "children Shape { geometry Box { size 10 0.1 10 } } } }\n");
    Frame();
    auto* cache = static_cast<ShadowRenderCacheOpenGL*>(
        static_cast<Shadow*>(env.world->GetChildren().GetNode(0))->GetRenderCache());
    ASSERT_NE(nullptr, cache);
    ASSERT_TRUE(cache->map.fitted);
    // The light's side axis is (1, 0, 1) / sqrt 2: the group's corner (1.5, ., 1.5) lies 3 / sqrt 2 along it
    // from the centre, either shape's corners only 1 / sqrt 2. The half width takes 5 % more.
    EXPECT_NEAR(1.05f * 3.0f / std::sqrt(2.0f), 1.0f / cache->map.projection.e[0], 1e-3f);
    EXPECT_NEAR(0.0f, cache->map.center.x, 1e-5f);
    EXPECT_NEAR(-1.225f, cache->map.center.y, 1e-5f);
}

TEST_F(PreprocessWalkTest, AShadowTextureThatExcludesItsOccludersFitsAroundTheOrigin) {
    // A light that is not global is no light for a shadow texture either.
    for (const auto& [exclude, global] : {std::pair{false, true}, std::pair{true, true}, std::pair{false, false}}) {
        SCOPED_TRACE(std::to_string(exclude) + " " + std::to_string(global));
        engine.ClearQueue();
        env.registry.SetCurrentScene(nullptr);
        env.world->GetChildren().Clear();
        // A shader field holds the texture; the walk meets it as the shader's texture does.
        Load(std::string("DEF Sun DirectionalLight { direction 0 -1 0 global ") + (global ? "TRUE" : "FALSE") +
             " }\n" + ShapeAt("Caster", 3, 1, 0) +
             "Shape { appearance Appearance { shaders ComposedShader { field SFNode depthMap DEF Map ShadowTexture {"
             " occluderRefs \"Caster\" lightRef \"Sun\" exclude " + (exclude ? "TRUE" : "FALSE") + " } } } " +
             kBox + " }\n");
        Frame();
        ShadowTextureRenderCacheOpenGL* cache = WalkShadowTextureMap();
        ASSERT_NE(nullptr, cache);
        EXPECT_EQ(global, cache->usable);
        EXPECT_EQ(global, cache->map.fitted);
        if (global) {
            EXPECT_FLOAT_EQ(exclude ? 0.0f : 3.0f, cache->map.center.x);
        }
        engine.ClearQueue();
    }
}

// The world place of a named occluder takes every transforming node above it, geospatial ones included.
TEST_F(PreprocessWalkTest, AShadowTextureFindsItsOccludersUnderAnyTransformingNode) {
    for (const char* parent : {"Transform", "GeoTransform"}) {
        SCOPED_TRACE(parent);
        engine.ClearQueue();
        env.registry.SetCurrentScene(nullptr);
        env.world->GetChildren().Clear();
        Load(std::string("DEF Sun DirectionalLight { direction 0 -1 0 global TRUE }\n") + parent +
             " { translation 3 0 0 children [" + ShapeAt("Caster", 0, 1, 0) + "] }\n"
             "Shape { appearance Appearance { shaders ComposedShader { field SFNode depthMap DEF Map ShadowTexture {"
             " occluderRefs \"Caster\" lightRef \"Sun\" } } } " + kBox + " }\n");
        Frame();
        ShadowTextureRenderCacheOpenGL* cache = WalkShadowTextureMap();
        ASSERT_NE(nullptr, cache);
        ASSERT_TRUE(cache->map.fitted);
        EXPECT_NEAR(3.0f, cache->map.center.x, 1e-5f);
        engine.ClearQueue();
    }
}

// A shadow texture fits its light around the world corners of each node it names: a named group turned by
// 45 degrees holds two shapes apart, and its own box reaches wider than either shape's.
TEST_F(PreprocessWalkTest, AShadowTextureFitsItsLightAroundTheWorldCornersOfTheNodesItNames) {
    Load("DEF Sun DirectionalLight { direction 0 -1 0 global TRUE }\n"
         "Transform { rotation 0 1 0 0.785398 children DEF Pair Group { children [" +
         ShapeAt("A", 1, 0, -1) + ShapeAt("B", -1, 0, 1) +
         "] } }\n"
         "Shape { appearance Appearance { shaders ComposedShader { field SFNode depthMap DEF Map ShadowTexture {"
         " occluderRefs \"Pair\" lightRef \"Sun\" } } } " +
         kBox + " }\n");
    Frame();
    ShadowTextureRenderCacheOpenGL* cache = WalkShadowTextureMap();
    ASSERT_NE(nullptr, cache);
    ASSERT_TRUE(cache->map.fitted);
    // The group's box, x and z from -1.5 to 1.5, turned about y: its corners reach 1.5 sqrt 2 along x and
    // along z; a shape's corners reach only sqrt 2 / 2 along x. Light straight down: side -z, up -x.
    const float reach = 1.05f * 1.5f * std::sqrt(2.0f);
    EXPECT_NEAR(reach, 1.0f / cache->map.projection.e[0], 1e-3f);
    EXPECT_NEAR(reach, 1.0f / cache->map.projection.e[5], 1e-3f);
    EXPECT_NEAR(0.0f, cache->map.center.x, 1e-5f);
    EXPECT_NEAR(0.0f, cache->map.center.z, 1e-5f);
    engine.ClearQueue();
}

TEST_F(PreprocessWalkTest, AGeneratedTextureIsQueuedOncePerFrameAndHonoursItsUpdateMode) {
    const std::string mirror =
        "appearance Appearance { texture USE Mirror } ";
    Load("Transform { children DEF First Shape { appearance Appearance { texture DEF Mirror ReflectionTexture "
         "{ update \"NEXT_FRAME_ONLY\" children [" +
         ShapeAt("Seen", 0, 0, 0) + "] } } " + kBox + " } }\n" + ShapeAt("Second", 1, 0, 0, mirror) +
         ShapeAt("Third", -1, 0, 0, mirror));
    Frame();
    ASSERT_EQ(2u, engine.GetQueueLength());
    auto* cache = dynamic_cast<OpenGLScene3D*>(engine.GetQueue().front());
    ASSERT_NE(nullptr, cache);
    EXPECT_EQ((std::vector<std::string>{"Seen"}), Names(cache->objects));
    EXPECT_EQ(3u, scene().objects.size());
    // A next-frame-only texture is drawn in one frame: the next queues only the world.
    Frame();
    EXPECT_EQ(1u, engine.GetQueueLength());
}

TEST_F(PreprocessWalkTest, ACubeMapFaceLeavesOutTheShapeThatCarriesIt) {
    Load("DEF Ball Shape { appearance Appearance { texture DEF Cube GeneratedCubeMapTexture { } } " +
         std::string(kBox) + " }\n" + ShapeAt("Other", 2, 0, 0));
    Frame();
    auto* ball = dynamic_cast<Shape*>(env.world->GetChildren().GetNode(0));
    ASSERT_NE(nullptr, ball);
    auto* appearance = dynamic_cast<Appearance*>(ball->GetAppearanceField().GetNode());
    ASSERT_NE(nullptr, appearance);
    auto* cube = dynamic_cast<GeneratedCubeMapTexture*>(appearance->texture.GetNode());
    ASSERT_NE(nullptr, cube);
    auto* cache = static_cast<GeneratedCubeMapTextureRenderCacheOpenGL*>(cube->GetRenderCache());
    ASSERT_NE(nullptr, cache);
    // The cube map's scene is queued in front of the world's.
    ASSERT_EQ(2u, engine.GetQueueLength());
    EXPECT_EQ(&scene(), engine.GetQueue().back());
    for (int face = 0; face < 6; ++face) {
        walk().PreprocessCubeMapFace(*cube, face);
        std::vector<std::string> seen = Names(cache->faceScene.objects);
        for (const auto& object : cache->faceScene.occlusionObjects)
            seen.push_back(object->shape->GetName());
        EXPECT_EQ((std::vector<std::string>{"Other"}), seen) << face;
        EXPECT_FLOAT_EQ(1.570796f * 0.5f, std::atan(cache->faceScene.projection.top /
                                                    cache->faceScene.projection.nearDistance)) << face;
    }
    // The world's own scene still holds both.
    EXPECT_EQ(2u, scene().objects.size());
}

TEST_F(PreprocessWalkTest, AGeneratedTextureBuildsMipmapsByItsOwnRule) {
    struct Case {
        const char* texture;
        const char* filter;
        bool generate;
        bool mipmaps;
    };
    // The engine's default filter is mipmapped.
    const Case cases[] = {
        {"CompositeTexture2D", "AVG_PIXEL_AVG_MIPMAP", false, true},
        {"CompositeTexture2D", "AVG_PIXEL", true, false},
        {"RefractionTexture", "NEAREST_PIXEL_NEAREST_MIPMAP", false, true},
        {"RefractionTexture", "AVG_PIXEL", true, false},
        {"ReflectionTexture", "AVG_PIXEL", true, true},
        {"ReflectionTexture", "DEFAULT", false, true},
        {"ReflectionTexture", "AVG_PIXEL_AVG_MIPMAP", false, true},
        {"ReflectionTexture", "AVG_PIXEL", false, false},
        {"CompositeTexture3D", "AVG_PIXEL_AVG_MIPMAP", false, false},
        {"CompositeTexture3D", "AVG_PIXEL", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.texture) + " " + c.filter + (c.generate ? " generateMipMaps" : ""));
        // The queue refers to the scenes of the textures about to go.
        engine.ClearQueue();
        env.registry.SetCurrentScene(nullptr);
        env.world->GetChildren().Clear();
        Load("Shape { appearance Appearance { texture " + std::string(c.texture) +
             " { textureProperties TextureProperties { minificationFilter \"" + c.filter + "\" generateMipMaps " +
             (c.generate ? "TRUE" : "FALSE") + " } } } " + kBox + " }\n");
        Frame();
        auto* shape = dynamic_cast<Shape*>(env.world->GetChildren().GetNode(0));
        ASSERT_NE(nullptr, shape);
        NodeBase* texture = dynamic_cast<Appearance*>(shape->GetAppearanceField().GetNode())->texture.GetNode();
        const GeneratedTextureTarget* target = nullptr;
        if (auto* reflection = dynamic_cast<ReflectionTexture*>(texture))
            target = &dynamic_cast<ReflectionTextureRenderCacheOpenGL*>(reflection->GetRenderCache())->target;
        else if (auto* refraction = dynamic_cast<RefractionTexture*>(texture))
            target = &dynamic_cast<RefractionTextureRenderCacheOpenGL*>(refraction->GetRenderCache())->target;
        else if (auto* flat = dynamic_cast<CompositeTexture2D*>(texture))
            target = &dynamic_cast<CompositeTexture2DRenderCacheOpenGL*>(flat->GetRenderCache())->target;
        else if (auto* volume = dynamic_cast<CompositeTexture3D*>(texture))
            target = &dynamic_cast<CompositeTexture3DRenderCacheOpenGL*>(volume->GetRenderCache())->target;
        ASSERT_NE(nullptr, target);
        EXPECT_EQ(c.mipmaps, target->request.mipmaps);
    }
}

// A composite texture's side of 0 or less is 64 pixels, for its target and for the view drawn into it.
TEST_F(PreprocessWalkTest, ACompositeTexturesUnsetSideIsSixtyFourPixelsForItsTargetAndItsView) {
    for (const char* texture : {"CompositeTexture2D", "CompositeTexture3D"}) {
        for (const char* width : {"-1", "0"}) {
            SCOPED_TRACE(std::string(texture) + " pixelWidth " + width);
            engine.ClearQueue();
            env.registry.SetCurrentScene(nullptr);
            env.world->GetChildren().Clear();
            Load("Shape { appearance Appearance { texture " + std::string(texture) + " { pixelWidth " + width +
                 " pixelHeight 32 children Shape { geometry Box { } } } } " + kBox + " }\n");
            Frame();
            auto* shape = dynamic_cast<Shape*>(env.world->GetChildren().GetNode(0));
            ASSERT_NE(nullptr, shape);
            NodeBase* node = dynamic_cast<Appearance*>(shape->GetAppearanceField().GetNode())->texture.GetNode();
            const GeneratedTextureTarget* target = nullptr;
            const SceneBase* drawn = nullptr;
            float aspect = 0.0f;
            if (auto* flat = dynamic_cast<CompositeTexture2D*>(node)) {
                auto* cache = dynamic_cast<CompositeTexture2DRenderCacheOpenGL*>(flat->GetRenderCache());
                ASSERT_NE(nullptr, cache);
                target = &cache->target;
                drawn = flat->GetScene();
                aspect = cache->scene.right / cache->scene.top;
            } else if (auto* volume = dynamic_cast<CompositeTexture3D*>(node)) {
                auto* cache = dynamic_cast<CompositeTexture3DRenderCacheOpenGL*>(volume->GetRenderCache());
                ASSERT_NE(nullptr, cache);
                target = &cache->target;
                drawn = volume->GetScene();
                aspect = cache->scene.projection.right / cache->scene.projection.top;
            }
            ASSERT_NE(nullptr, target);
            ASSERT_NE(nullptr, drawn);
            EXPECT_EQ(64, target->request.width);
            EXPECT_EQ(32, target->request.height);
            EXPECT_EQ(64, drawn->GetViewportWidth());
            EXPECT_EQ(32, drawn->GetViewportHeight());
            EXPECT_FLOAT_EQ(2.0f, aspect);
        }
    }
}

TEST_F(PreprocessWalkTest, ACubeMapFaceLeavesOutOrKeepsOnlyTheGroupsItNames) {
    struct Case {
        const char* exclude;
        std::vector<std::string> seen;
    };
    const Case cases[] = {{"TRUE", {"InB"}}, {"FALSE", {"InA"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exclude);
        engine.ClearQueue();
        env.registry.SetCurrentScene(nullptr);
        env.world->GetChildren().Clear();
        Load("Shape { appearance Appearance { texture DEF Cube GeneratedCubeMapTexture { excludeInclude \"A\" exclude " +
             std::string(c.exclude) + " } } " + kBox + " }\n" + "DEF A Transform { translation 2 0 0 children DEF InA Shape { " +
             kBox + " } }\nDEF B Transform { translation -2 0 0 children DEF InB Shape { " + kBox + " } }\n");
        Frame();
        const Namespace* names = env.world->GetNamespace(false);
        auto* cube = dynamic_cast<GeneratedCubeMapTexture*>(Namespace::FindNode(names->GetNodeIdMap().GetId("Cube"), names));
        ASSERT_NE(nullptr, cube);
        auto* cache = static_cast<GeneratedCubeMapTextureRenderCacheOpenGL*>(cube->GetRenderCache());
        ASSERT_NE(nullptr, cache);
        walk().PreprocessCubeMapFace(*cube, 0);
        std::vector<std::string> seen = Names(cache->faceScene.objects);
        for (const auto& object : cache->faceScene.occlusionObjects)
            seen.push_back(object->shape->GetName());
        EXPECT_EQ(c.seen, seen);
        // The world itself still shows both groups.
        Frame();
        EXPECT_EQ(3u, scene().objects.size());
        engine.ClearQueue();
    }
}

TEST_F(PreprocessWalkTest, ABillboardSeenAlongItsAxisDoesNotTurn) {
    Load("DEF Sign Billboard { axisOfRotation 0 1 0 children [" + ShapeAt("Face", 0, 0, 0) + "] }\n");
    env.world->GetAvatar()->SetWorldPosition({0.0f, 10.0f, 0.0f},
                                             Quaternion<float>(Rotation4<float>(1.0f, 0.0f, 0.0f, -1.5707964f)));
    Frame();
    auto* sign = dynamic_cast<Billboard*>(env.world->GetChildren().GetNode(0));
    ASSERT_NE(nullptr, sign);
    ASSERT_NE(nullptr, sign->GetRenderCache());
    EXPECT_FLOAT_EQ(1.0f, sign->GetRenderCache()->rotation.w);

    // From the side it turns about its axis towards the viewer.
    env.world->GetAvatar()->SetWorldPosition({10.0f, 0.0f, 0.0f},
                                             Quaternion<float>(Rotation4<float>(0.0f, 1.0f, 0.0f, 1.5707964f)));
    Frame();
    Rotation4<float> turn;
    sign->GetRenderCache()->rotation.ToRotation(turn);
    EXPECT_NEAR(1.5707964f, std::fabs(turn.angle), 0.001f);
    EXPECT_NEAR(1.0f, std::fabs(turn.y), 0.001f);
}

// A billboard facing the viewer turns with the viewer's roll, upside down included: a roll close to a
// half turn is taken as one.
TEST_F(PreprocessWalkTest, AViewerAlignedBillboardFollowsTheViewersRoll) {
    Load("DEF Sign Billboard { axisOfRotation 0 0 0 children [" + ShapeAt("Face", 0, 0, 0) + "] }\n");
    auto* sign = dynamic_cast<Billboard*>(env.world->GetChildren().GetNode(0));
    ASSERT_NE(nullptr, sign);
    const float degree = 3.14159265f / 180.0f;
    const struct {
        float roll; // degrees about the viewing direction
        float turn; // the billboard's turn about z, radians
    } cases[] = {{0.0f, 0.0f}, {90.0f, 90.0f * degree}, {179.8f, 3.14159f}, {180.0f, 3.14159f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.roll);
        env.world->GetAvatar()->SetWorldPosition({0.0f, 0.0f, 10.0f},
                                                 Quaternion<float>(Rotation4<float>(0.0f, 0.0f, 1.0f, c.roll * degree)));
        Frame();
        ASSERT_NE(nullptr, sign->GetRenderCache());
        Rotation4<float> turn;
        sign->GetRenderCache()->rotation.ToRotation(turn);
        EXPECT_NEAR(c.turn, std::fabs(turn.angle), 0.01f);
        if (c.turn != 0.0f) {
            EXPECT_NEAR(1.0f, std::fabs(turn.z), 0.001f);
        }
    }
}

TEST_F(PreprocessWalkTest, TwoDimensionalGroupsMoveTheirChildren) {
    Load("OrderedGroup { children [ Transform2D { translation 0.5 0 rotationAngle 1.5707964 children [" +
         std::string("DEF Moved Shape { geometry Rectangle2D { size 0.1 0.1 } } ] } ] }\n"));
    Frame();
    OpenGLScene2D& flat = walk().GetRootScene2D();
    ASSERT_EQ(1u, flat.objects.size());
    const Matrix4<float>& matrix = flat.objects[0]->matrix;
    EXPECT_FLOAT_EQ(0.5f, matrix.e[12]);
    // A quarter turn carries x onto y.
    EXPECT_NEAR(1.0f, matrix.e[1], 0.0001f);
    EXPECT_FALSE(flat.transparentFlags[0]);
}

TEST_F(PreprocessWalkTest, RenderShapesAreCollectedAsThemselves) {
    Load("DEF Sorted RenderShape { transparencySorting TRUE autoSortPosition FALSE sortPosition 0 0 -5 "
         "sortOffset 1 shape Shape { " + std::string(kBox) + " } }\n" +
         "DEF Plain RenderShape { shape Shape { " + kBox + " } }\n" + "RenderShape { }\n");
    Frame();
    ASSERT_EQ(1u, scene().transparentObjects.size());
    EXPECT_EQ("Sorted", scene().transparentObjects[0]->node->GetName());
    EXPECT_FLOAT_EQ(-14.0f, scene().transparentObjects[0]->key.z);
    EXPECT_EQ((std::vector<std::string>{"Plain"}), Names(scene().objects));
}

TEST_F(PreprocessWalkTest, TheNameFilterSkipsOrKeepsNamedGroups) {
    // Including walks only named groups: the shapes sit right in them, without a Transform between.
    auto shape = [](const std::string& name) { return "DEF " + name + " Shape { " + kBox + " }\n"; };
    Load("DEF A Group { children [" + shape("InA") + shape("InA2") + "] }\n" + "DEF B Group { children [" +
         shape("InB") + shape("InB2") + "] }\n");
    walk().GetNameFilter() = {"A"};
    Frame();
    EXPECT_EQ((std::vector<std::string>{"InB", "InB2"}), Names(scene().objects));
    walk().SetFilterIncludes(true);
    Frame();
    EXPECT_EQ((std::vector<std::string>{"InA", "InA2"}), Names(scene().objects));
}

TEST_F(PreprocessWalkTest, LodWithoutRangesFollowsTheFrameRate) {
    Load("LOD { children [" + ShapeAt("Fine", 0, 0, 0) + ShapeAt("Middle", 0, 0, 0) + ShapeAt("Coarse", 0, 0, 0) +
         "] }\n");
    env.registry.SetFrameTime(0.1f);
    const char* const slow[] = {"Middle", "Coarse", "Coarse"};
    for (const char* expected : slow) {
        Frame();
        EXPECT_EQ((std::vector<std::string>{expected}), Names(scene().objects));
    }
    EXPECT_EQ(3u, walk().GetAutoLodLevel());
    env.registry.SetFrameTime(1.0f / 30.0f);
    Frame();
    Frame();
    EXPECT_EQ(1u, walk().GetAutoLodLevel());
    EXPECT_EQ((std::vector<std::string>{"Middle"}), Names(scene().objects));
}

TEST_F(PreprocessWalkTest, ALayer2DIsPlacedInPixelsOfItsParent) {
    Load("DEF Panel Layer2D { size 1 0.5 children [ DEF Inside Shape { geometry Rectangle2D { size 0.2 0.2 } } ] }\n",
         200, 100);
    Frame();
    auto* layer = dynamic_cast<Layer2D*>(env.world->GetChildren().GetNode(0));
    ASSERT_NE(nullptr, layer);
    auto* cache = static_cast<Layer2DRenderCacheOpenGL*>(layer->GetRenderCache());
    ASSERT_NE(nullptr, cache);
    EXPECT_EQ((std::vector<int>{50, 25, 100, 50}), (std::vector<int>{cache->rectangle.x, cache->rectangle.y,
                                                                     cache->rectangle.width, cache->rectangle.height}));
    ASSERT_EQ(1u, walk().GetRootScene2D().objects.size());
    ASSERT_EQ(1u, cache->scene.objects.size());
    EXPECT_EQ("Inside", cache->scene.objects[0]->shape->GetName());
    EXPECT_FLOAT_EQ(0.5f, cache->scene.top);
}

// The extent picking measures a layer's content by: its size, or along an unbounded side the parent's
// whole width or height in the parent's units (a 200 x 50 root spans 2 by 0.5).
TEST_F(PreprocessWalkTest, ALayer2DWithoutASizeSpansItsWholeParent) {
    struct Row {
        const char* size;
        float extentX, extentY;
    };
    const Row rows[] = {{"-1 -1", 2, 0.5f}, {"1 -1", 1, 0.5f}, {"0 0.3", 2, 0.3f}, {"1 0.3", 1, 0.3f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.size);
        env.world->GetChildren().Clear();
        Load(std::string("Layer2D { size ") + row.size + " children Shape { geometry Rectangle2D { } } }\n", 200, 50);
        Frame();
        auto* layer = dynamic_cast<Layer2D*>(env.world->GetChildren().GetNode(0));
        ASSERT_NE(nullptr, layer);
        ASSERT_NE(nullptr, layer->GetRenderCache());
        EXPECT_FLOAT_EQ(row.extentX, layer->GetRenderCache()->extentX);
        EXPECT_FLOAT_EQ(row.extentY, layer->GetRenderCache()->extentY);
    }
}

TEST_F(PreprocessWalkTest, AnInlineShowsItsAttachedContent) {
    const std::filesystem::path file = WalkFile("inline.wrl");
    {
        std::ofstream out(file);
        out << "#VRML V2.0 utf8\n" << ShapeAt("Inlined", 0, 0, 0);
    }
    Load("DEF Part Inline { url \"" + file.string() + "\" }\n");
    auto* part = dynamic_cast<Inline*>(env.world->GetChildren().GetNode(0));
    ASSERT_NE(nullptr, part);
    // The walk has the content read as it meets the Inline, and shows it in the same frame.
    Frame();
    ASSERT_TRUE(part->IsLoaded()) << env.TakeLog();
    EXPECT_EQ(Inline::StateInUse, part->GetState());
    EXPECT_EQ((std::vector<std::string>{"Inlined"}), Names(scene().objects));
    // The frame's own attaching of arrived content finds nothing more to do.
    part->AttachLoadedContent();
    Frame();
    EXPECT_EQ((std::vector<std::string>{"Inlined"}), Names(scene().objects));
    std::filesystem::remove(file);
}

TEST_F(PreprocessWalkTest, ACollisionProxyIsBuiltButNeverDrawn) {
    const std::filesystem::path file = WalkFile("proxy.wrl");
    {
        std::ofstream out(file);
        out << "#VRML V2.0 utf8\n" << ShapeAt("Wall", 0, 0, 0);
    }
    Load("Collision { children [" + ShapeAt("Seen", 0, 0, 0) + "] proxy DEF Proxy Inline { url \"" +
         file.string() + "\" } }\n");
    const Namespace* names = env.world->GetNamespace(false);
    auto* proxy = dynamic_cast<Inline*>(Namespace::FindNode(names->GetNodeIdMap().GetId("Proxy"), names));
    ASSERT_NE(nullptr, proxy);
    Frame();
    EXPECT_TRUE(proxy->IsLoaded()) << env.TakeLog();
    proxy->AttachLoadedContent();
    Frame();
    EXPECT_EQ((std::vector<std::string>{"Seen"}), Names(scene().objects));
    std::filesystem::remove(file);
}

// An Inline standing as a level of its own is ready once its content is there (or cannot come): till then a
// coarser ready level stands in, and a level with nothing coarser shows nothing.
TEST_F(PreprocessWalkTest, AnInlineLevelOfAnLodShowsItsContentOnceItHasArrived) {
    const std::filesystem::path file = WalkFile("lod_inline.wrl");
    {
        std::ofstream out(file);
        out << "#VRML V2.0 utf8\n" << ShapeAt("Inlined", 0, 0, 0);
    }
    struct Row {
        std::string url;
        std::string coarser;
        std::vector<std::string> shown;
    };
    const Row rows[] = {
        {file.string(), "", {"Inlined"}},
        {file.string(), ShapeAt("Coarse", 0, 0, 0), {"Inlined"}},
        {WalkFile("lod_missing.wrl").string(), ShapeAt("Coarse", 0, 0, 0),
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.url + (row.coarser.empty() ? "" : " with a coarser level"));
        env.world->GetChildren().Clear();
        Load("LOD { range [20] level [ DEF Part Inline { url \"" + row.url + "\" } " + row.coarser + "] }\n");
        auto* lod = dynamic_cast<LOD*>(env.world->GetChildren().GetNode(0));
        ASSERT_NE(nullptr, lod);
        auto* part = dynamic_cast<Inline*>(lod->GetChildrenField().GetNode(0));
        ASSERT_NE(nullptr, part);
        for (int frame = 0; frame < 3; ++frame) {
            Frame();
            if (part->GetState() == Inline::StateReady)
                part->AttachLoadedContent();
        }
        Frame();
        EXPECT_EQ(row.shown, Names(scene().objects));
        EXPECT_EQ(LOD::LevelReady, lod->GetLevelState(0));
        env.TakeLog();
    }
    std::filesystem::remove(file);
}

// Switched off, an Inline either unloads (its names go, and switching it on reads the file again) or, with
// freeCacheOnly, keeps its content and shows it again without reading the file.
TEST_F(PreprocessWalkTest, AnInlineSwitchedOffUnloadsUnlessItOnlyFreesItsCaches) {
    const std::filesystem::path file = WalkFile("inline_load.wrl");
    auto write = [&](const std::string& name) {
        std::ofstream out(file);
        out << "#VRML V2.0 utf8\n" << ShapeAt(name, 0, 0, 0);
    };
    struct Row {
        bool freeCacheOnly;
        int32_t stateWhenOff;
        bool loadedWhenOff;
        std::string shownAgain;
    };
    const Row rows[] = {
        {false, Inline::StateNone, false, "Second"},
        {true, Inline::StateCachesFreed, true, "First"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.freeCacheOnly);
        write("First");
        env.world->GetChildren().Clear();
        Load(std::string("DEF Part Inline { url \"") + file.string() + "\" freeCacheOnly " +
             (row.freeCacheOnly ? "TRUE" : "FALSE") + " }\n");
        auto* part = dynamic_cast<Inline*>(env.world->GetChildren().GetNode(0));
        ASSERT_NE(nullptr, part);
        Frame();
        part->AttachLoadedContent();
        Frame();
        ASSERT_EQ((std::vector<std::string>{"First"}), Names(scene().objects));
        const Namespace* names = part->GetNamespace(false);
        ASSERT_NE(nullptr, Namespace::FindNode(names->GetNodeIdMap().GetId("First"), names));

        SF<bool> off(false);
        testsupport::NodeTestEnv::Set(*part, "load", off);
        write("Second");
        Frame();
        EXPECT_TRUE(scene().objects.empty());
        EXPECT_EQ(row.stateWhenOff, part->GetState());
        EXPECT_EQ(row.loadedWhenOff, part->IsLoaded());
        EXPECT_EQ(row.loadedWhenOff, Namespace::FindNode(names->GetNodeIdMap().GetId("First"), names) != nullptr);
        if (!row.loadedWhenOff) {
            Vec3<float> size(1, 1, 1);
            part->GetBBoxSize(size);
            EXPECT_EQ(Vec3<float>(), size);
        }

        SF<bool> on(true);
        testsupport::NodeTestEnv::Set(*part, "load", on);
        Frame();
        if (part->GetState() == Inline::StateReady)
            part->AttachLoadedContent();
        Frame();
        EXPECT_EQ((std::vector<std::string>{row.shownAgain}), Names(scene().objects));
    }
    std::filesystem::remove(file);
}

// A scene manager that only keeps the roots.
class RootsOnly : public SceneManagerBase {
public:
    using SceneManagerBase::SceneManagerBase;
    void ActivateViewpoint(AvatarBase*, ViewpointBase*, ViewpointBase*) override {}
    void RebindViewpoint(AvatarBase*, ViewpointBase*) override {}
    void ApplyNavigationInfo(AvatarBase*, NavigationInfoBase*, NavigationInfoBase*) override {}
    void StraightenView(AvatarBase*) override {}
    void ResetView(AvatarBase*) override {}
    void MoveAvatar(AvatarBase*, const Vec3<float>&, const NavigationRotation&) override {}
};

TEST_F(PreprocessWalkTest, APendingWorldIsReadThenShownAFrameLater) {
    RootsOnly manager(&env.registry);
    env.registry.SetSceneManager(&manager);
    Load(ShapeAt("Loading", 0, 0, 0));
    manager.SetCurrentScene(env.world.Get());
    const std::filesystem::path file = WalkFile("pending.wrl");
    {
        std::ofstream out(file);
        out << "#VRML V2.0 utf8\n" << ShapeAt("Next", 0, 0, 0);
    }
    SPtr<RootNode> next(new RootNode(&env.registry, nullptr));
    next->SetWorldUrl(file.string());
    next->SetState(RootNode::StateUrlSet);
    manager.SetPendingRoot(next.Get());
    Frame();
    EXPECT_EQ((std::vector<std::string>{"Loading"}), Names(scene().objects));
    EXPECT_EQ(RootNode::StateCachesBuilt, next->GetState());
    next->GetRootScene().SetViewportSize(200, 200);
    Frame();
    EXPECT_EQ(next.Get(), manager.GetCurrentRoot());
    EXPECT_EQ(1u, scene().objects.size());

    // A world that cannot be read is shown with what was read (nothing here), marked and warned about:
    // the loading scene does not stay.
    SPtr<RootNode> missing(new RootNode(&env.registry, nullptr));
    missing->SetWorldUrl(WalkFile("missing.wrl").string());
    missing->SetState(RootNode::StateUrlSet);
    manager.SetPendingRoot(missing.Get());
    Frame();
    EXPECT_NE(std::string::npos, env.TakeLog().find("Cannot load "));
    EXPECT_TRUE(missing->HasReadFailed());
    Frame();
    EXPECT_EQ(nullptr, manager.GetPendingRoot());
    EXPECT_EQ(missing.Get(), manager.GetCurrentRoot());
    std::filesystem::remove(file);
    manager.SetCurrentScene(nullptr);
    env.registry.SetSceneManager(nullptr);
}

TEST(PreprocessWalkMatrices, ProjectionsMatchTheGLForms) {
    const Matrix4<float> ortho = MakeOrthoMatrix(-2.0f, 2.0f, -1.0f, 1.0f, 0.0f, 10.0f);
    EXPECT_FLOAT_EQ(0.5f, ortho.e[0]);
    EXPECT_FLOAT_EQ(1.0f, ortho.e[5]);
    EXPECT_FLOAT_EQ(-0.2f, ortho.e[10]);
    EXPECT_FLOAT_EQ(-1.0f, ortho.e[14]);
    const Matrix4<float> perspective = MakePerspectiveMatrix(0.7f, 1.0f, 1.0f, 1000.0f);
    EXPECT_NEAR(-1.002f, perspective.e[10], 0.001f);
    EXPECT_NEAR(-2.002f, perspective.e[14], 0.001f);
    EXPECT_FLOAT_EQ(-1.0f, perspective.e[11]);
    EXPECT_EQ(Matrix4<float>::kIdentity, MakeRotationMatrix({0.0f, 3.0f, 0.0f}, 0.0f).kind);
    Vec3<float> x(1.0f, 0.0f, 0.0f);
    MakeRotationMatrix({0.0f, 3.0f, 0.0f}, 1.5707964f).TransformDirection(x);
    EXPECT_NEAR(-1.0f, x.z, 0.0001f);

    float nearDistance = 0.0f, farDistance = 0.0f;
    Matrix4<float> view;
    view.Translate(0.0f, 0.0f, -10.0f);
    const float radius =
        OpenGLPreprocessVisitor::ComputeDepthRange(view, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 2.0f}, nearDistance,
                                                   farDistance);
    EXPECT_FLOAT_EQ(1.0f, radius);
    EXPECT_FLOAT_EQ(9.0f, nearDistance);
    EXPECT_FLOAT_EQ(11.0f, farDistance);
}

} // namespace
} // namespace core
