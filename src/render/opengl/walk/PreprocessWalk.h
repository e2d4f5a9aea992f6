#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "core/abstract/ReadVisitorBase.h"
#include "core/math/Matrix4.h"
#include "core/math/Quaternion.h"
#include "core/math/Vec3.h"
#include "render/opengl/RenderSettingDefaults.h"

namespace core {

class AvatarBase;
class LayerRenderCacheOpenGL;
class MFGenericNode;
class NavigationInfoBase;
class OpenGLRenderEngine;
class OpenGLScene2D;
class OpenGLScene3D;
class OpenGLScene3DBase;
class OpenGLSceneBase;
class OpenGLSubScene3D;
class Registry;
class SceneBase;
class ViewpointBase;
struct ShadowLight;
template <typename T> class Vec2;

// Free helpers that build 4x4 matrices in the row-vector layout (translation in elements 12..14).
Matrix4<float> MakeRotationMatrix(const Vec3<float>& axis, float angle);
Matrix4<float> MakePerspectiveMatrix(float fieldOfView, float aspect, float nearDistance, float farDistance);
Matrix4<float> MakeFrustumMatrix(float left, float right, float bottom, float top, float nearDistance,
                                 float farDistance);
Matrix4<float> MakeOrthoMatrix(float left, float right, float bottom, float top, float nearDistance,
                               float farDistance);

// The per-frame walk over the current world that decides what is drawn: it picks the root (switching to
// a pending world once it is ready), fills the root's render scene and those of layers, light scopes,
// cached groups, generated textures and shadows with camera, projection, lights and shapes, culls what
// cannot be seen or is too small, and queues the scenes with the engine. It draws nothing itself.
class CacheVisitor;
class OpenGLCacheVisitor;

class OpenGLPreprocessVisitor : public ReadVisitorBase {
public:
    // The eye-space view volume of the scene being walked: near and far distances and the four side
    // planes, each (a or b, c, d) with a positive value outside.
    struct ViewVolume {
        float nearDistance = 0.0f;
        float farDistance = 0.0f;
        float leftPlane[3] = {};
        float rightPlane[3] = {};
        float bottomPlane[3] = {};
        float topPlane[3] = {};
        bool valid = false;
    };

    explicit OpenGLPreprocessVisitor(Registry* registry);
    ~OpenGLPreprocessVisitor() override;

    void SetRenderEngine(OpenGLRenderEngine* engine);
    void PreprocessFrame();
    void ReadSettings();
    // The engine's cache reset: forget every scene of this walk and the per-run state.
    void ResetCaches();

    // The root the frame draws; hands a fresh pending world on and switches to it once it is ready.
    RootNode* UpdatePendingScene(RootNode* current, RootNode* pending);
    // Returns the radius; near and far bound the box along the view direction.
    static float ComputeDepthRange(const Matrix4<float>& matrix, const Vec3<float>& center, const Vec3<float>& size,
                                   float& nearDistance, float& farDistance);
    // Callers save the cull flags before the test and give them back after the node's subtree.
    bool IsCulled(const Vec3<float>& center, const Vec3<float>& size, uint64_t childCount);
    int GetCullFlags() const { return m_state.cullFlags; }
    void SetCullFlags(int flags) { m_state.cullFlags = flags; }
    void UpdateSmallObjectThreshold(float fieldOfView, int32_t viewportHeight);

    // Read by tests and the render side.
    OpenGLScene3D& GetRootScene3D() { return *m_rootScene3D; }
    OpenGLScene2D& GetRootScene2D() { return *m_rootScene2D; }
    // The scene a Layer, LayoutLayer or LayerSet was drawn into; null before its first walk.
    OpenGLSceneBase* FindLayerScene(const NodeBase* layer) const;
    float GetSmallObjectThreshold() const { return m_smallObjectThreshold; }
    void SetSmallObjectPixelThreshold(int32_t pixels) { m_smallObjectPixelThreshold = pixels; }
    int32_t GetSmallObjectPixelThreshold() const { return m_smallObjectPixelThreshold; }
    uint64_t GetAutoLodLevel() const { return m_autoLodLevel; }
    bool GetHeadlightCache() const { return m_headlightCache; }
    // The DEF names of grouping nodes to leave out (or, when including, the only ones to walk).
    std::set<std::string>& GetNameFilter() { return m_nameFilter; }
    void SetFilterIncludes(bool includes) { m_filterIncludes = includes; }
    // Nodes the frame left out by the view-volume or size test.
    uint64_t GetCulledCount() const { return m_culledCount; }
    // The shape instances the last frame's walk met, drawn or past the most a frame draws.
    uint64_t GetShapeCount() const { return m_shapeCount; }

    // Collecting into the current scene.
    void AddObject(const NodeBase& node);
    void Add2DObject(const NodeBase& node, bool transparent);
    void AddTransparentObject(const NodeBase& node);
    void AddTransparentObjectAt(const NodeBase& node, const Matrix4<float>& matrix);
    void BeginLightScope();
    void EndLightScope();

    using ReadVisitorBase::ConstVisit;
    void ConstVisit(const Shape& node) override;
    void ConstVisit(const RenderShape& node) override;
    // Collected as one object, with the transparent ones when its appearance or colours blend.
    void ConstVisit(const ParticleSystem& node) override;
    void ConstVisit(const CollidableShape& node) override;
    void ConstVisit(const CollidableOffset& node) override;
    void ConstVisit(const Appearance& node) override;
    void ConstVisit(const Material& node) override;
    void ConstVisit(const TwoSidedMaterial& node) override;
    void ConstVisit(const PixelTexture& node) override;
    // Load the image now, so that one with an alpha channel sorts its shape with the transparent ones.
    void ConstVisit(const ImageTexture& node) override;
    void ConstVisit(const MultiTexture& node) override;
    // Passes on to the texture whose render target it picks a buffer of.
    void ConstVisit(const RenderBuffer& node) override;
    void ConstVisit(const ImageCubeMapTexture& node) override;
    void ConstVisit(const ComposedCubeMapTexture& node) override;
    void ConstVisit(const ComposedTexture3D& node) override;
    void ConstVisit(const ImageTexture3D& node) override;
    void ConstVisit(const PixelTexture3D& node) override;
    void ConstVisit(const MovieTexture& node) override;
    // Glyph quads blend their edges: such text sorts with the transparent shapes.
    void ConstVisit(const Text& node) override;
    void ConstVisit(const GeometryBase& node) override;
    void ConstVisit(const LightBase& node) override;
    void ConstVisit(const ClipPlane& node) override;
    void ConstVisit(const LocalFog& node) override;
    void ConstVisit(const Group3DBase& node) override;
    void ConstVisit(const Group2DBase& node) override;
    void ConstVisit(const Transform& node) override;
    void ConstVisit(const GeoTransform& node) override;
    void ConstVisit(const GeoLocation& node) override;
    void ConstVisit(const GeoLOD& node) override;
    void ConstVisit(const CADPart& node) override;
    // A face draws its shape (a Shape, an LOD or a prototype's) in place.
    void ConstVisit(const CADFace& node) override;
    void ConstVisit(const Billboard& node) override;
    void ConstVisit(const Collision& node) override;
    void ConstVisit(const Switch& node) override;
    void ConstVisit(const LOD& node) override;
    void ConstVisit(const OrderedGroup& node) override;
    void ConstVisit(const CADLayer& node) override;
    void ConstVisit(const StaticGroup& node) override;
    void ConstVisit(const RenderGroup& node) override;
    void ConstVisit(const Inline& node) override;
    void ConstVisit(const LayerSet& node) override;
    void ConstVisit(const Layer& node) override;
    void ConstVisit(const LayoutLayer& node) override;
    void ConstVisit(const Layer2D& node) override;
    void ConstVisit(const Layer3D& node) override;
    void ConstVisit(const Transform2D& node) override;
    void ConstVisit(const Form& node) override;
    void ConstVisit(const Shadow& node) override;
    void ConstVisit(const ShadowTexture& node) override;
    void ConstVisit(const GeneratedCubeMapTexture& node) override;
    void ConstVisit(const ReflectionTexture& node) override;
    void ConstVisit(const RefractionTexture& node) override;
    void ConstVisit(const CompositeTexture2D& node) override;
    void ConstVisit(const CompositeTexture3D& node) override;
    // Runs the sensor's load check: a sensor the walk does not reach is not updated.
    void ConstVisit(const LoadSensor& node) override;

    // Fills the cube map's face scene for one face (0 to 5); the drawing side calls it for each face.
    void PreprocessCubeMapFace(const GeneratedCubeMapTexture& node, int face);

    // The level a GeoLOD shows this frame for the viewer under the current matrix, reported through its
    // level_changed output: 0 when the viewer is within `range` of `center` (its local centre), and the
    // caller then walks its children; 1 otherwise, and the caller walks its root content.
    int32_t ShowGeoLODLevel(NodeBase& geoLOD, const Vec3<float>& center, float range);

private:
    // Counts a shape instance met; false once the frame has collected the most it draws.
    bool _TakeShapeSlot();
    void _ReportShapesCut(const RootNode& root);
    // What a node handler changes and gives back after its subtree.
    struct WalkState {
        Matrix4<float> matrix;
        Quaternion<float> rotation{0.0f, 0.0f, 0.0f, 1.0f};
        SceneBase* scene = nullptr;
        OpenGLSceneBase* renderScene = nullptr;
        // The render scene seen as its own class; one of the two is set with it.
        OpenGLScene3D* scene3D = nullptr;
        OpenGLScene2D* scene2D = nullptr;
        OpenGLSubScene3D* lightScope = nullptr;
        bool mode2D = false;
        float halfWidth = 1.0f;
        float halfHeight = 1.0f;
        bool cullingEnabled = true;
        bool occlusionEnabled = false;
        bool renderAll = false;
        bool staticFlag = false;
        int cullFlags = 0;
        ViewVolume view;
    };
    class StateGuard;

    void _SetRenderScene(OpenGLScene3D& scene);
    void _SetRenderScene(OpenGLScene2D& scene);
    void _Walk3DRoot(RootNode& root);
    void _Walk2DRoot(RootNode& root);
    void _AutoFrameRate();
    // The level to show in place of the chosen one while its caches are built (-1: none yet).
    int32_t _ReadyLodLevel(LOD& node, int32_t level);
    void _SetupView(AvatarBase* avatar, NavigationInfoBase* info);
    // The avatar's field-of-view override (a zooming transition), when above 0, replaces the viewpoint's;
    // the avatar is handed the projection (field of view or orthographic box, near and far).
    void _SetupProjection(ViewpointBase* viewpoint, OpenGLScene3D& scene, float visibilityLimit, int32_t width,
                          int32_t height, float collisionDistance, const Vec3<float>& boxSize,
                          const Vec3<float>& boxCenter, AvatarBase* avatar = nullptr);
    // What lights the scene of the avatar: the NavigationInfo's headlight reaches the avatar only when it
    // differs from `last` (the value handed over before), so that the user's switch holds until the world
    // changes it; the avatar's own headlight is the answer (`last` without a navigating avatar).
    static bool _Headlight(NavigationInfoBase* info, AvatarBase* avatar, bool& last);
    float _ApplyNavigationInfo(NavigationInfoBase* info, float avatarSize[3]);
    bool _Culled(const NodeBase& node, const Vec3<float>& center, const Vec3<float>& size, uint64_t count);
    void _VisitChildren(const NodeBase& group, const MFGenericNode& children, bool useFilter);
    void _VisitChildren2D(const NodeBase& group, const MFGenericNode& children);
    // Culls a Transform-like group, or walks its children placed by its matrix and turned by its rotation.
    template <class T> void _VisitTransformed(const T& node);
    // A collidable in the scene graph draws what it holds, placed by its pose.
    template <class T> void _VisitCollidable(const T& node);
    // Walks a group's children into the group's own scene, in the group's own coordinates.
    void _WalkIntoGroupScene(const NodeBase& group, OpenGLScene3D& scene, const MFGenericNode& children);
    void _VisitNode(const NodeBase* node);
    void _CountGroup();
    void _CollectShape(const NodeBase& collected, const Vec3<float>& point, float sortOffset, bool transparentSorting,
                       bool occlusionAllowed);
    void _Walk3DLayer(const NodeBase& layer, LayerRenderCacheOpenGL& cache, SceneBase* scene,
                      const MFGenericNode& children, bool withEnvironment);
    void _PlaceLayer2D(const NodeBase& layer, float sizeX, float sizeY, int32_t rect[4], float& rotation);
    // A layer in a 2D scene, once placed: its rectangle in the window and the scale of its unit square; its
    // own scene (null when it has none) takes the rectangle as viewport and becomes the walk's.
    template <class Cache>
    SceneBase* _EnterEmbeddedLayer(const NodeBase& node, Cache& cache, SceneBase* layerScene,
                                   const Vec2<float>& size, const int32_t rect[4], float rotation);
    // The 2D view's half extents for a viewport of these pixels: the longer side spans -1 to 1.
    void _SetHalfExtents(int32_t width, int32_t height);
    void _CollectLight(const NodeBase& light, bool global);
    // Queues a texture's scene in front once per frame; false when it is queued already.
    bool _QueueTextureScene(OpenGLSceneBase& scene);
    void _FindShadowLight(const OpenGLScene3D& lights, ShadowLight& light) const;
    Matrix4<float> _WorldMatrixAbove(const NodeBase& node) const;
    float _SceneFieldOfView(SceneBase* scene) const;


    Registry* m_registry = nullptr;
    OpenGLRenderEngine* m_engine = nullptr;
    WalkState m_state;
    RootNode* m_root = nullptr;
    bool m_autoLodStepDone = false;
    bool m_headlightCache = true;
    bool m_transparent = false;
    bool m_skipShape = false;
    uint64_t m_vertexCount = 0;
    float m_sizeRatio = 0.0f;
    bool m_useCullingSafeZone = true;
    float m_smallObjectThreshold = 0.0f;
    int32_t m_smallObjectPixelThreshold = 0;
    float m_previousAutoThreshold = 0.0f;
    bool m_autoStateValid = false;
    bool m_useAutoFramerate = false;
    float m_targetFrameRate = 10.0f;
    bool m_occlusionSetting = false;
    int32_t m_occlusionVertexThreshold = render_defaults::kOcclusionVertexThreshold;
    float m_occlusionSizeThreshold = 0.3f;
    float m_autoThresholdStep = 0.0025f;
    float m_autoMaxThreshold = 0.1f;
    bool m_worldJustActivated = true;
    // Whether the layer being entered is the first one its LayerSet draws.
    bool m_layerClearsWindow = true;
    uint64_t m_autoLodLevel = 0;
    bool m_mainSceneSeen = false;
    SceneBase* m_first3DScene = nullptr;
    std::set<std::string> m_nameFilter;
    bool m_filterIncludes = false;
    uint64_t m_culledCount = 0;
    uint64_t m_shapeCount = 0;
    int32_t m_maxShapesPerFrame = render_defaults::kMaxShapesPerFrame;
    // The world last told that not all of its shapes are drawn: it is told once.
    const RootNode* m_toldShapesCut = nullptr;
    std::unique_ptr<OpenGLScene3D> m_rootScene3D;
    std::unique_ptr<OpenGLScene2D> m_rootScene2D;
    // Loads the Inlines of a new world and those met later; lives as long as the walk.
    std::unique_ptr<CacheVisitor> m_cacheBuilder;
    // The same builder, for its OpenGL settings.
    OpenGLCacheVisitor* m_glCacheBuilder = nullptr;
};

} // namespace core
