#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "core/abstract/ReadVisitorBase.h"
#include "core/math/Matrix4.h"
#include "core/util/CallableRef.h"
#include "render/opengl/draw/DrawState.h"

namespace core {

class FogInterface;
class GeneratedTextureTarget;
class MFGenericNode;
class OpenGLScene3D;
struct LayerRectangle;
class OpenGLRenderEngine;
class ParticleSystemRenderCacheOpenGL;
class Registry;
struct Particle;
struct RenderStatistics;
struct ShaderFrameState;
struct TextBuffers;

// What the scene being drawn tells the shaders besides the object's own matrix.
struct RenderSceneView {
    // GL element order; null takes the GL's current projection.
    const float* projection = nullptr;
    bool is3D = false;
    Matrix4<float> view;
    FogInterface* fog = nullptr;
};

// One texture a texture node's cache offers for binding.
struct TextureBinding {
    // The GL target (GL_TEXTURE_2D, GL_TEXTURE_3D, GL_TEXTURE_CUBE_MAP); 0 for a 2D texture.
    uint32_t target = 0;
    // 0 while the image is not loaded.
    uint32_t name = 0;
    // Components of the image, 1 to 4.
    int components = 3;
    // Images stored top row first turn t into 1 - t.
    bool flip = true;
    // Wrap modes from the repeat flags; cube maps set none.
    bool setWrap = true;
    bool repeatS = true;
    bool repeatT = true;
    bool repeatR = true;
    // Bound whether or not texturing is switched on (movies keep playing on their shapes).
    bool ignoreTexturesSwitch = false;
    // Counted among the frame's textures in the statistics (volumes of voxels and rendered cube maps are not).
    bool counted = true;
};

// Where a geometry cache's arrays lie in its one vertex buffer: byte offsets, where 0 is an absent array
// (positions always start at 0); a stride of 0 means one tightly packed block per array.
struct GeometryBuffers {
    uint32_t vertexArray = 0;
    uint32_t vertexBuffer = 0;
    uint32_t stride = 0;
    int positionComponents = 3;
    uint32_t normalOffset = 0;
    uint32_t colorOffset = 0;
    int colorComponents = 3;
    uint32_t fogCoordOffset = 0;
    // One per texture-coordinate set; entry 0 also holds the cache's default coordinates. Views into the
    // cache's layout, which outlives the draw.
    std::span<const uint32_t> texCoordOffsets;
    // One per attrib node that has values, in field order.
    std::span<const uint32_t> attribOffsets;
};

// What a filled geometry node says about how it is drawn.
struct GeometrySurface {
    bool solid = true;
    bool ccw = true;
    // The texCoord node (resolved), or null.
    const NodeBase* texCoord = nullptr;
    // The attrib field, or null.
    const MFGenericNode* attrib = nullptr;
};

// The walk that turns collected objects into GL calls. Render scenes hand it one object at a time with the
// object's matrix; the object's node then draws itself through the visits here: a Shape visits its
// appearance (which records materials, transforms, line and fill properties and binds shader programs)
// and then its geometry. Lights, clip planes and fog switch on fixed-function state for what follows in
// the scene. Needs the engine's context current.
class OpenGLRenderVisitor : public ReadVisitorBase {
public:
    explicit OpenGLRenderVisitor(Registry* registry);
    ~OpenGLRenderVisitor() override;

    void SetRenderEngine(OpenGLRenderEngine* engine) { m_engine = engine; }
    OpenGLRenderEngine* GetRenderEngine() const { return m_engine; }
    Registry* GetRegistry() const { return m_registry; }
    // Reads the drawing settings, and the GL limits once the engine is ready (until then no light or
    // clip plane is switched on).
    void ApplySettings();

    // Draws one node with its model-view matrix, from a clean appearance; lights, fog, the program and
    // the alpha override carry over.
    void DrawObject(const NodeBase& node, const Matrix4<float>& matrix);
    // The same under the matrix already loaded (groups drawn as one, shadow occluders).
    void DrawObjectInGroup(const NodeBase& node, const Matrix4<float>& matrix);
    // One particle of a ParticleSystem (its index), under the system's matrix; a negative index draws no
    // particle but counts the system as drawn.
    void DrawParticle(const NodeBase& system, int32_t particle, const Matrix4<float>& matrix);
    void SetObjectState(const Matrix4<float>& matrix) { m_modelView = matrix; }
    void SetSceneView(const RenderSceneView& view) { m_sceneView = view; }
    const RenderSceneView& GetSceneView() const { return m_sceneView; }

    // For filled geometry right before it draws: the fill properties with the material. False when
    // nothing is to be drawn.
    bool ApplyFilledAppearance();
    // Draws a filled geometry's arrays after its appearance step and cache update: culling and winding,
    // the arrays on their units and attributes, `draw` (the cache's own draw call), then everything set
    // here is put back (see the .cpp for what stays).
    void DrawFilledArrays(const GeometryBuffers& buffers, const GeometrySurface& surface,
                          CallableRef draw);
    // Switches off the vertex and normal arrays that plain filled draws leave on for the next one, and
    // unbinds their buffer. Every other draw calls it first; the engine calls it before a frame frees its
    // released buffers and after each scene.
    void ReleaseHeldArrays();
    // Unlit lines in their line properties and the material's emissive colour; per-vertex colours
    // where there are any (a texture does not replace them). The enable state is put back afterwards.
    void DrawLineArrays(const GeometryBuffers& buffers, const MFGenericNode* attrib, CallableRef draw);
    // Unlit points in the material's emissive colour with the point properties (null resets them).
    void DrawPointArrays(const GeometryBuffers& buffers, const NodeBase* pointProperties, const MFGenericNode* attrib,
                         CallableRef draw);
    // The bound background of a 3D scene, drawn first around the viewer: the sky and ground spheres turn
    // with the view but do not move with it; a one-colour sky clears to its colour where `clearAllowed`,
    // else it tints a box over what lies below. Leaves the matrices and enable state as it found them.
    void DrawBackground(NodeBase& node, const Matrix4<float>& view, float nearDistance, float farDistance,
                        bool clearAllowed);
    // A 2D scene's background: its colour over the whole viewport.
    void DrawBackground2D(NodeBase& node);
    // 1 - the override alpha during a shadow pass, else the material's transparency, else 0.
    float GetTransparency() const;

    // Binds a texture on the active unit with the texture matrix of the current transform and counts the
    // unit; a texture without a name, or with texturing off, binds nothing (the geometry draws
    // untextured). False when nothing was bound.
    bool BindTexture(const TextureBinding& texture);
    // Binds colour target n (the RenderBuffer's index) of a generated texture's drawn target; nothing
    // before it was drawn. `sampled` tells whether TextureProperties set its sampling.
    bool BindGeneratedTarget(const GeneratedTextureTarget& target, const NodeBase* properties,
                             bool* sampled = nullptr);

    OpenGLDrawState& GetState() { return m_state; }
    // The engine's switch once the visitor has one.
    bool GetTexturesEnabled() const;
    void SetTexturesEnabled(bool on);
    int32_t GetPrimitiveResolution() const { return m_primitiveResolution; }
    bool GetUseDepthTransparency() const { return m_useDepthTransparency; }
    int32_t GetOcclusionRetestDelay() const { return m_occlusionRetestDelay; }
    bool IsSceneDrawn() const { return m_sceneDrawn; }
    void SetSceneDrawn(bool drawn) { m_sceneDrawn = drawn; }
    const Matrix4<float>& GetModelView() const { return m_modelView; }
    // The texture of a generated texture's target that the next bind selects (a RenderBuffer sets it).
    uint32_t GetColorBufferIndex() const { return m_colorBufferIndex; }
    // The hatch patterns of this context; null draws no hatching.
    void SetHatchPatterns(HatchPatternSource* hatches) { m_hatches = hatches; }

    using ReadVisitorBase::ConstVisit;
    void ConstVisit(const Shape& node) override;
    void ConstVisit(const Appearance& node) override;
    void ConstVisit(const Material& node) override;
    void ConstVisit(const TwoSidedMaterial& node) override;
    void ConstVisit(const LineProperties& node) override;
    void ConstVisit(const FillProperties& node) override;
    void ConstVisit(const TextureTransform& node) override;
    void ConstVisit(const TextureTransform3D& node) override;
    void ConstVisit(const TextureTransformMatrix3D& node) override;
    void ConstVisit(const MultiTextureTransform& node) override;
    void ConstVisit(const DirectionalLight& node) override;
    void ConstVisit(const PointLight& node) override;
    void ConstVisit(const SpotLight& node) override;
    void ConstVisit(const ClipPlane& node) override;
    void ConstVisit(const Fog& node) override;
    void ConstVisit(const LocalFog& node) override;
    void ConstVisit(const ComposedShader& node) override;
    void ConstVisit(const ProgramShader& node) override;
    void ConstVisit(const RenderBuffer& node) override;
    void ConstVisit(const Text& node) override;
    // Image, pixel and multi textures bind on the active unit (MultiTexture on units 0, 1, ...).
    void ConstVisit(const ImageTexture& node) override;
    void ConstVisit(const PixelTexture& node) override;
    void ConstVisit(const MultiTexture& node) override;
    void ConstVisit(const ImageCubeMapTexture& node) override;
    void ConstVisit(const ComposedCubeMapTexture& node) override;
    void ConstVisit(const PixelTexture3D& node) override;
    void ConstVisit(const ImageTexture3D& node) override;
    void ConstVisit(const ComposedTexture3D& node) override;
    void ConstVisit(const MovieTexture& node) override;
    // Textures drawn into targets of their own (OpenGLRenderVisitorGenerated.cpp): bound once drawn,
    // untextured before and when their target could not be made.
    void ConstVisit(const CompositeTexture2D& node) override;
    void ConstVisit(const CompositeTexture3D& node) override;
    void ConstVisit(const ReflectionTexture& node) override;
    void ConstVisit(const RefractionTexture& node) override;
    void ConstVisit(const GeneratedCubeMapTexture& node) override;
    void ConstVisit(const ShadowTexture& node) override;
    // The receivers, then once more blended where the shadow map finds them in shadow.
    void ConstVisit(const Shadow& node) override;
    // Every geometry class the geometry caches build: filled, line or point arrays from its cache.
    void ConstVisit(const GeometryBase& node) override;
    // Layers draw their scene inside their rectangle where they come up in the flat scene that orders
    // them; each starts with a clear depth buffer and leaves the colour of those below where it draws
    // nothing. Nothing while a layer has no cache yet.
    void ConstVisit(const Layer& node) override;
    void ConstVisit(const LayoutLayer& node) override;
    void ConstVisit(const Layer3D& node) override;
    void ConstVisit(const Layer2D& node) override;
    // The world's own scene at the place of layer 0 of the order, or dropped when the order leaves it out.
    void ConstVisit(const LayerSet& node) override;
    void ConstVisit(const RenderShape& node) override;
    void ConstVisit(const RenderGroup& node) override;
    // Drawn and recorded into a display list the first time, the list replayed after that.
    void ConstVisit(const StaticGroup& node) override;
    // The system's living particles in its geometry type, under its appearance.
    void ConstVisit(const ParticleSystem& node) override;

private:
    void SetFaceCulling(bool solid, bool ccw);
    void RestoreFaceCulling(bool solid, bool ccw);
    void BindNormalArray(uint32_t offset, uint32_t stride);
    bool BindColorArray(int components, uint32_t offset, uint32_t stride);
    bool BindFogCoordArray(uint32_t offset, uint32_t stride);
    bool SetupTexCoords(const NodeBase* texCoord, std::span<const uint32_t> offsets, uint32_t stride,
                        bool shaderActive);
    void ResetTexCoords();
    void EnableVertexAttributes(const MFGenericNode& attrib, std::span<const uint32_t> offsets, uint32_t stride);
    void DisableVertexAttributes(const MFGenericNode& attrib);
    void UnbindClientArrays(bool fogBound);
    // A draw with only positions and normals from its buffer: no colours, texture coordinates, fog
    // coordinates or attributes, and no program.
    bool IsPlainFilledDraw(const GeometryBuffers& buffers, const GeometrySurface& surface) const;
    void BindPlainArrays(const GeometryBuffers& buffers);
    // Lines, points, sprites, quads or triangles from the cache's arrays, with the system's point
    // attenuation.
    void DrawParticleArrays(const ParticleSystem& node, const ParticleSystemRenderCacheOpenGL& cache);
    // One copy of the system's geometry node per particle, moved and scaled to it.
    // `sortedOne`: a particle drawn on its own among the transparent shapes, which blends by its alpha.
    void DrawParticleGeometry(const ParticleSystem& node, const std::vector<Particle>& particles, bool sortedOne);
    void DrawParticles(const ParticleSystem& node, const std::vector<Particle>& particles, bool backToFront);

    // The engine's counters while statistics are on; null otherwise.
    RenderStatistics* Statistics() const;
    void DrawOutlineText(const Text& node, const TextBuffers& text, bool unlit);
    // The appearance of text: its texture, then its material or, `unlit`, the material's flat colour; fill
    // properties do not apply to text.
    void ApplyTextAppearance(bool unlit);
    // A TextureBackground's side textures on a cube of 1.5 `radius` around the viewer; the triangles drawn.
    int32_t DrawTextureBackgroundSides(NodeBase& node, float radius);
    void BindShaderTextures(const std::vector<const NodeBase*>& textures, bool perUnitTransforms);
    ShaderFrameState ShaderFrame() const;
    // The 3D scene of a layer inside the rectangle, the depth buffer cleared after it.
    void DrawLayerScene(OpenGLScene3D& scene, const LayerRectangle& rectangle, bool is3D);
    // Binds a texture of an image, pixel, cube-map or volume cache, then its TextureProperties or else its wrap modes.
    bool BindTexture2D(const TextureBinding& texture, const NodeBase* properties);

    Registry* m_registry;
    OpenGLRenderEngine* m_engine = nullptr;
    OpenGLDrawState m_state;
    RenderSceneView m_sceneView;
    HatchPatternSource* m_hatches = nullptr;
    // The Appearance's texture, bound right before its geometry draws.
    const NodeBase* m_pendingTexture = nullptr;
    Matrix4<float> m_modelView;
    int32_t m_primitiveResolution = 10;
    bool m_texturesEnabled = true;
    bool m_useDepthTransparency = true;
    int32_t m_occlusionRetestDelay = 5;
    uint32_t m_colorBufferIndex = 0;
    bool m_sceneDrawn = false;
    // Set while a MultiTexture binds its stages, whose combiners replace the plain modulation.
    bool m_bindingStages = false;
    // The client arrays the last plain filled draw left on. Switching arrays off and on around every
    // draw makes the driver revalidate its vertex input each time, which cost more than the draws
    // themselves in a world of many small shapes.
    bool m_heldVertexArray = false;
    bool m_heldNormalArray = false;
    // Where the held arrays point; shapes sharing one buffer set their pointers once.
    struct HeldPointers {
        uint32_t buffer = 0;
        uint32_t stride = 0;
        int positionComponents = 0;
        uint32_t normalOffset = 0;
    };
    HeldPointers m_heldPointers;
};

} // namespace core
