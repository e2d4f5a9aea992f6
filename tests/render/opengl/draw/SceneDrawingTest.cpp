#include <memory>
#include <vector>

#include "nodes/appearance/DirectionalLight.h"
#include "nodes/appearance/LocalFog.h"
#include "nodes/appearance/PointLight.h"
#include "nodes/appearance/Shape.h"
#include "nodes/geometry/Box.h"
#include "nodes/geometry/ClipPlane.h"
#include "core/nodefields/MFGenericNode.h"
#include "render/opengl/RenderRecords.h"
#include "render/opengl/RenderScenes.h"
#include "render/opengl/draw/DrawTestSupport.h"
#include "render/opengl/draw/SceneDrawing.h"

namespace core {
namespace {

// Scene records laid out as the preprocess walk fills them.
struct TestSubScene;
struct TestSceneBase {
    virtual ~TestSceneBase() = default;
    std::vector<OpenGLLight> lights;
    std::vector<OpenGLObject> objects;
    std::vector<std::unique_ptr<TestSubScene>> subScenes;
};
struct TestSubScene : TestSceneBase {
    TestSceneBase* parent = nullptr;
    NodeBase* fog = nullptr;
    std::vector<std::unique_ptr<OpenGLObject>> scopeObjects;
};
struct TestTransparent {
    NodeBase* node = nullptr;
    Vec3<float> key;
    Matrix4<float> matrix;
    TestSubScene* scope = nullptr;
    int32_t flag = 0;
};
struct TestScene3D : TestSceneBase {
    uint8_t renderMode = 0;
    bool headlight = false;
    NodeBase* background = nullptr;
    bool backgroundFlag = true;
    Matrix4<float> viewMatrix;
    RenderProjection projection;
    NodeBase* fog = nullptr;
    std::vector<std::unique_ptr<OpenGLObject>> occlusionObjects;
    std::vector<std::unique_ptr<TestTransparent>> transparentObjects;
};

// What was in force when each shape was drawn.
struct Seen {
    const NodeBase* shape = nullptr;
    std::vector<const NodeBase*> lights;
    int32_t clipPlanes = 0;
    bool blend = false;
    bool depthWrites = true;
    bool fog = false;
    bool depthTest = false;
    bool cullFace = false;
    GLint polygonMode = GL_FILL;
    GLfloat lineWidth = 0.0f;
    GLfloat pointSize = 0.0f;
};

class RecordingVisitor : public OpenGLRenderVisitor {
public:
    using OpenGLRenderVisitor::OpenGLRenderVisitor;
    using OpenGLRenderVisitor::ConstVisit;
    void ConstVisit(const Shape& node) override {
        Seen seen;
        seen.shape = &node;
        for (const EnabledLight& light : GetState().GetEnabledLights())
            seen.lights.push_back(light.node);
        seen.clipPlanes = GetState().GetNextClipPlane();
        seen.blend = glIsEnabled(GL_BLEND);
        GLboolean mask = GL_TRUE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
        seen.depthWrites = mask == GL_TRUE;
        seen.fog = glIsEnabled(GL_FOG);
        seen.depthTest = glIsEnabled(GL_DEPTH_TEST);
        seen.cullFace = glIsEnabled(GL_CULL_FACE);
        GLint modes[2] = {0, 0};
        glGetIntegerv(GL_POLYGON_MODE, modes);
        seen.polygonMode = modes[0];
        glGetFloatv(GL_LINE_WIDTH, &seen.lineWidth);
        glGetFloatv(GL_POINT_SIZE, &seen.pointSize);
        drawn.push_back(seen);
    }
    std::vector<Seen> drawn;
};

class SceneDrawingTest : public kelvra_draw_test::DrawPixelTest {
protected:
    void SetUp() override {
        DrawPixelTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        visitor.SetRenderEngine(engine.get());
        visitor.ApplySettings();
        scene.projection.SetPerspective(1.0f, 4.0f / 3.0f, 0.1f, 100.0f);
    }
    void TearDown() override {
        if (!IsSkipped())
            visitor.GetState().ResetLightsAndClipPlanes();
        DrawPixelTest::TearDown();
    }

    NodeBase* NewShape() {
        held.push_back(nodes.MakeNode<Shape>("Shape"));
        return held.back().Get();
    }
    OpenGLLight NewPointLight(TestSceneBase& into, float x) {
        held.push_back(nodes.MakeNode<PointLight>("PointLight"));
        into.lights.emplace_back(held.back().Get(), Matrix4<float>::Identity(), Vec3<float>(x, 0, 0));
        return into.lights.back();
    }
    void Render() { SceneDrawing<TestScene3D, TestSubScene>(visitor).Render(scene); }

    RecordingVisitor visitor{&registry};
    TestScene3D scene;
    std::vector<SPtr<NodeBase>> held;
};

TEST_F(SceneDrawingTest, LightsThatFitAreOnForEveryObject) {
    scene.headlight = true;
    NewPointLight(scene, 1);
    NewPointLight(scene, 2);
    NodeBase* a = NewShape();
    NodeBase* b = NewShape();
    scene.objects.emplace_back(a, Matrix4<float>::Identity(), Vec3<float>(), false);
    scene.objects.emplace_back(b, Matrix4<float>::Identity(), Vec3<float>(), false);
    const std::vector<const NodeBase*> expected = {nullptr, scene.lights[0].light, scene.lights[1].light};
    Render();
    ASSERT_EQ(2u, visitor.drawn.size());
    EXPECT_EQ(expected, visitor.drawn[0].lights);
    EXPECT_EQ(expected, visitor.drawn[1].lights);
    EXPECT_TRUE(scene.objects.empty());
    EXPECT_TRUE(scene.lights.empty());
    EXPECT_TRUE(visitor.IsSceneDrawn());
}

TEST_F(SceneDrawingTest, TooManyLightsGiveEachObjectItsNearestDirectionalFirst) {
    scene.headlight = true;
    const int32_t limit = visitor.GetState().GetLightLimit();
    // One light more than the slots beside the headlight, along x; the objects sit at x = 0 and 100.
    for (int32_t i = 0; i < limit; ++i)
        NewPointLight(scene, static_cast<float>(i * 10 + 5));
    held.push_back(nodes.MakeNode<DirectionalLight>("DirectionalLight"));
    scene.lights.emplace_back(held.back().Get(), Matrix4<float>::Identity(), Vec3<float>(1000, 0, 0));
    NodeBase* near = NewShape();
    NodeBase* far = NewShape();
    scene.objects.emplace_back(near, Matrix4<float>::Identity(), Vec3<float>(), false);
    Matrix4<float> there = Matrix4<float>::Identity();
    there.AppendTranslation(100, 0, 0);
    scene.objects.emplace_back(far, there, Vec3<float>(), false);
    std::vector<const NodeBase*> nearest = {nullptr, scene.lights.back().light};
    std::vector<const NodeBase*> farthest = nearest;
    for (int32_t i = 0; i < limit - 2; ++i) {
        nearest.push_back(scene.lights[static_cast<size_t>(i)].light);
        farthest.push_back(scene.lights[static_cast<size_t>(limit - 1 - i)].light);
    }
    Render();
    ASSERT_EQ(2u, visitor.drawn.size());
    EXPECT_EQ(nearest, visitor.drawn[0].lights);
    EXPECT_EQ(farthest, visitor.drawn[1].lights);
    // Each selection is taken away after its object; the headlight stays.
    EXPECT_EQ(1, visitor.GetState().GetNextLight());
}

TEST_F(SceneDrawingTest, AFlatSceneStartsWithoutTheLightsAndClipPlanesOfTheSceneBefore) {
    // A 3D scene leaves its lights on when it ends.
    NewPointLight(scene, 0);
    scene.objects.emplace_back(NewShape(), Matrix4<float>::Identity(), Vec3<float>(), false);
    Render();
    ASSERT_EQ(1u, visitor.drawn.back().lights.size());
    OpenGLScene2D flat;
    flat.AddObject(std::make_unique<OpenGLObject>(NewShape(), Matrix4<float>::Identity(), Vec3<float>(), false),
                   false);
    registry.SetCompatibilityVersion(3.0f);
    flat.Render(*engine->GetBackend(), visitor);
    ASSERT_EQ(2u, visitor.drawn.size());
    EXPECT_TRUE(visitor.drawn.back().lights.empty());
    EXPECT_EQ(0, visitor.drawn.back().clipPlanes);
}

TEST_F(SceneDrawingTest, AFlatSceneDrawsWithoutDepthTestOrCullingAndSwitchesBothOnAfter) {
    // Whatever the scene before left: culling on from a solid shape, the depth test off from a layer.
    for (const bool before : {true, false}) {
        SCOPED_TRACE(before);
        if (before) {
            glEnable(GL_CULL_FACE);
            glDisable(GL_DEPTH_TEST);
        } else {
            glDisable(GL_CULL_FACE);
            glEnable(GL_DEPTH_TEST);
        }
        OpenGLScene2D flat;
        flat.AddObject(std::make_unique<OpenGLObject>(NewShape(), Matrix4<float>::Identity(), Vec3<float>(), false),
                       false);
        flat.Render(*engine->GetBackend(), visitor);
        ASSERT_FALSE(visitor.drawn.empty());
        EXPECT_FALSE(visitor.drawn.back().depthTest);
        EXPECT_FALSE(visitor.drawn.back().cullFace);
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
        EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    }
}

TEST_F(SceneDrawingTest, AFlatSceneInWireframeOrVerticesDrawsOnePixelLinesOrPoints) {
    struct Row {
        uint8_t renderMode;
        GLint polygonMode;
    };
    const Row rows[] = {{0, GL_FILL}, {2, GL_LINE}, {3, GL_POINT}};
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.renderMode));
        // What line and point properties of a scene drawn before may have left.
        glLineWidth(5.0f);
        glPointSize(7.0f);
        OpenGLScene2D flat;
        flat.renderMode = row.renderMode;
        flat.AddObject(std::make_unique<OpenGLObject>(NewShape(), Matrix4<float>::Identity(), Vec3<float>(), false),
                       false);
        flat.Render(*engine->GetBackend(), visitor);
        ASSERT_FALSE(visitor.drawn.empty());
        EXPECT_EQ(row.polygonMode, visitor.drawn.back().polygonMode);
        if (row.renderMode == 2) {
            EXPECT_EQ(1.0f, visitor.drawn.back().lineWidth);
        }
        if (row.renderMode == 3) {
            EXPECT_EQ(1.0f, visitor.drawn.back().pointSize);
        }
    }
    glLineWidth(1.0f);
    glPointSize(1.0f);
}

TEST_F(SceneDrawingTest, TransparentObjectsAreDrawnFarthestFirstBlended) {
    NodeBase* opaque = NewShape();
    scene.objects.emplace_back(opaque, Matrix4<float>::Identity(), Vec3<float>(), false);
    std::vector<NodeBase*> order;
    for (float z : {-2.0f, -9.0f, -5.0f}) {
        auto object = std::make_unique<TestTransparent>();
        object->node = NewShape();
        object->key = Vec3<float>(0, 0, z);
        order.push_back(object->node);
        scene.transparentObjects.push_back(std::move(object));
    }
    registry.SetSetting("config/rendering/openGL/useDepthTransparency", false);
    visitor.ApplySettings();
    Render();
    ASSERT_EQ(4u, visitor.drawn.size());
    EXPECT_FALSE(visitor.drawn[0].blend);
    EXPECT_EQ(order[1], visitor.drawn[1].shape);
    EXPECT_EQ(order[2], visitor.drawn[2].shape);
    EXPECT_EQ(order[0], visitor.drawn[3].shape);
    EXPECT_TRUE(visitor.drawn[1].blend);
    EXPECT_FALSE(visitor.drawn[1].depthWrites);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    GLboolean mask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_TRUE(mask);
    EXPECT_TRUE(scene.transparentObjects.empty());
}

TEST_F(SceneDrawingTest, ScopesBringTheirLightsFogAndClipPlanesToTheirObjectsOnly) {
    NewPointLight(scene, 0);
    auto* scope = new TestSubScene;
    scope->parent = &scene;
    scene.subScenes.emplace_back(scope);
    NewPointLight(*scope, 1);
    auto fog = nodes.MakeNode<LocalFog>("LocalFog");
    fog->GetVisibilityRangeField().GetValue() = 10.0f;
    scope->fog = fog.Get();
    auto plane = nodes.MakeNode<ClipPlane>("ClipPlane");
    scope->scopeObjects.push_back(std::make_unique<OpenGLObject>(plane.Get(), Matrix4<float>::Identity(),
                                                                 Vec3<float>(), false));
    NodeBase* outside = NewShape();
    NodeBase* inside = NewShape();
    NodeBase* clear = NewShape();
    scene.objects.emplace_back(outside, Matrix4<float>::Identity(), Vec3<float>(), false);
    scope->objects.emplace_back(inside, Matrix4<float>::Identity(), Vec3<float>(), false);
    auto late = std::make_unique<TestTransparent>();
    late->node = clear;
    late->scope = scope;
    scene.transparentObjects.push_back(std::move(late));
    const NodeBase* sceneLight = scene.lights[0].light;
    const NodeBase* scopeLight = scope->lights[0].light;
    Render();
    ASSERT_EQ(3u, visitor.drawn.size());
    EXPECT_EQ((std::vector<const NodeBase*>{sceneLight}), visitor.drawn[0].lights);
    EXPECT_EQ(0, visitor.drawn[0].clipPlanes);
    EXPECT_FALSE(visitor.drawn[0].fog);
    EXPECT_EQ((std::vector<const NodeBase*>{sceneLight, scopeLight}), visitor.drawn[1].lights);
    EXPECT_EQ(1, visitor.drawn[1].clipPlanes);
    EXPECT_TRUE(visitor.drawn[1].fog);
    // Drawn late, the transparent object of the scope gets the scope's state again.
    EXPECT_EQ(clear, visitor.drawn[2].shape);
    EXPECT_EQ((std::vector<const NodeBase*>{sceneLight, scopeLight}), visitor.drawn[2].lights);
    EXPECT_EQ(1, visitor.drawn[2].clipPlanes);
    EXPECT_TRUE(visitor.drawn[2].fog);
    EXPECT_FALSE(glIsEnabled(GL_FOG));
    EXPECT_EQ(0, visitor.GetState().GetNextClipPlane());
    EXPECT_EQ(1, visitor.GetState().GetNextLight());
    EXPECT_TRUE(scene.subScenes.empty());
}

TEST_F(SceneDrawingTest, OcclusionCandidatesAreDrawnOnlyWhenTheirBoxShows) {
    auto box = nodes.MakeNode<Box>("Box");
    auto shape = nodes.MakeNode<Shape>("Shape");
    shape->GetGeometryField().SetNode(box.Get());
    auto group = nodes.MakeNode<NodeBase>("Group");
    static_cast<MFGenericNode*>(group->GetField(group->GetFieldIndex("children")))->AddNode(shape.Get());
    shape->UpdateBounds();
    Matrix4<float> place = Matrix4<float>::Identity();
    place.AppendTranslation(0, 0, -5);
    registry.SetSetting("config/rendering/openGL/occlusionRetestDelay", 7);
    visitor.ApplySettings();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // A depth buffer at the near plane hides everything.
    for (float clearDepth : {0.0f, 1.0f}) {
        glClearDepth(clearDepth);
        glClear(GL_DEPTH_BUFFER_BIT);
        scene.occlusionObjects.push_back(
            std::make_unique<OpenGLObject>(shape.Get(), place, Vec3<float>(), false));
        Render();
        EXPECT_TRUE(scene.occlusionObjects.empty());
    }
    glClearDepth(1.0);
    ASSERT_EQ(1u, visitor.drawn.size());
    EXPECT_EQ(shape.Get(), visitor.drawn[0].shape);
    EXPECT_EQ(7, shape->occlusionCountdown);
    GLboolean colorWrites[4] = {};
    glGetBooleanv(GL_COLOR_WRITEMASK, colorWrites);
    EXPECT_TRUE(colorWrites[0]);
}

TEST_F(SceneDrawingTest, OrthographicScenesDrawWithLessOrEqualDepth) {
    scene.projection.orthographic = true;
    scene.projection.left = -1;
    scene.projection.right = 1;
    scene.projection.bottom = -1;
    scene.projection.top = 1;
    scene.projection.nearDistance = 0.1f;
    scene.projection.farDistance = 10;
    NodeBase* shape = NewShape();
    scene.objects.emplace_back(shape, Matrix4<float>::Identity(), Vec3<float>(), false);
    GLint during = 0;
    class DepthVisitor : public OpenGLRenderVisitor {
    public:
        DepthVisitor(Registry* registry, GLint& seen) : OpenGLRenderVisitor(registry), m_seen(seen) {}
        using OpenGLRenderVisitor::ConstVisit;
        void ConstVisit(const Shape&) override { glGetIntegerv(GL_DEPTH_FUNC, &m_seen); }

    private:
        GLint& m_seen;
    } depth(&registry, during);
    depth.SetRenderEngine(engine.get());
    depth.ApplySettings();
    SceneDrawing<TestScene3D, TestSubScene>(depth).Render(scene);
    EXPECT_EQ(GL_LEQUAL, during);
    GLint after = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &after);
    EXPECT_EQ(GL_LESS, after);
}

} // namespace
} // namespace core
