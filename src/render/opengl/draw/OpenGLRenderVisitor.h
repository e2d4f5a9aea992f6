#pragma once

#include <cstdint>
#include <vector>

#include "core/abstract/ReadVisitorBase.h"
#include "core/math/Matrix4.h"
#include "render/opengl/draw/DrawState.h"

namespace core {

class FogInterface;
class OpenGLRenderEngine;
class Registry;
struct RenderStatistics;
struct ShaderFrameState;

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
    // Reads the drawing settings, and the GL limits once the engine is ready (until then no light or
    // clip plane is switched on).
    void ApplySettings();

    // Draws one node with its model-view matrix, from a clean appearance; lights, fog, the program and
    // the alpha override carry over.
    void DrawObject(const NodeBase& node, const Matrix4<float>& matrix);
    // The same under the matrix already loaded (groups drawn as one, shadow occluders).
    void DrawObjectInGroup(const NodeBase& node, const Matrix4<float>& matrix);
    void SetObjectState(const Matrix4<float>& matrix) { m_modelView = matrix; }
    void SetSceneView(const RenderSceneView& view) { m_sceneView = view; }

    // For filled geometry right before it draws: the fill properties with the material. False when
    // nothing is to be drawn.
    bool ApplyFilledAppearance();

    // Binds a texture on the active unit with the texture matrix of the current transform and counts the
    // unit; a texture without a name, or with texturing off, binds nothing (the geometry draws
    // untextured). False when nothing was bound.
    bool BindTexture(const TextureBinding& texture);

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

private:
    // The engine's counters while statistics are on; null otherwise.
    RenderStatistics* Statistics() const;
    void BindShaderTextures(const std::vector<const NodeBase*>& textures, bool perUnitTransforms);
    ShaderFrameState ShaderFrame() const;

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
};

} // namespace core
