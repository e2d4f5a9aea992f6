#include "render/opengl/walk/PreprocessWalk.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "core/abstract/GeometryBase.h"
#include "core/abstract/LightBase.h"
#include "core/fields/MFField.h"
#include "core/nodefields/SFGenericNode.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/appearance/Appearance.h"
#include "nodes/appearance/ComposedShader.h"
#include "nodes/appearance/LocalFog.h"
#include "nodes/appearance/Material.h"
#include "nodes/appearance/PixelTexture.h"
#include "nodes/appearance/ProgramShader.h"
#include "nodes/appearance/RenderShape.h"
#include "nodes/appearance/Shape.h"
#include "nodes/appearance/TwoSidedMaterial.h"
#include "nodes/geometry/Box.h"
#include "nodes/geometry/ClipPlane.h"
#include "nodes/networking/LoadSensor.h"
#include "nodes/particles/ParticleSimulation.h"
#include "nodes/particles/ParticleSystem.h"
#include "render/opengl/OpenGLRenderEngine.h"
#include "render/opengl/caches/ParticleSystemRenderCacheOpenGL.h"
#include "render/opengl/RenderRecords.h"
#include "render/opengl/draw/ShaderPrograms.h"
#include "render/opengl/walk/PreprocessWalkInternal.h"
#include "render/opengl/walk/WalkCaches.h"

namespace core {

namespace {

NodeBase* WalkResolvedNode(const SFGenericNode& field) {
    return ResolveProtoInstance(field.GetNode());
}

// The length of the node's numeric list field of that name, 0 without one.
uint64_t WalkListLength(const NodeBase& node, const char* name) {
    const uint16_t index = node.GetFieldIndex(name);
    if (index == kNoFieldIndex)
        return 0;
    const auto* list = dynamic_cast<const MFField*>(WalkMutable(node).GetField(index));
    return list ? list->GetCount() : 0;
}

// Gives the cull flags back after a leaf's own test, which must not reach its siblings.
class WalkCullFlagsGuard {
public:
    explicit WalkCullFlagsGuard(int& flags) : m_flags(flags), m_saved(flags) {}
    ~WalkCullFlagsGuard() { m_flags = m_saved; }
    WalkCullFlagsGuard(const WalkCullFlagsGuard&) = delete;
    WalkCullFlagsGuard& operator=(const WalkCullFlagsGuard&) = delete;

private:
    int& m_flags;
    int m_saved;
};

} // namespace

// --- Shapes and appearance -----------------------------------------------------------------------

void OpenGLPreprocessVisitor::ConstVisit(const Shape& node) {
    PrefetchFurther(node);
    const WalkCullFlagsGuard flags(m_state.cullFlags);
    const Vec3<float> center = WalkBoxCenter(node);
    if (_Culled(node, center, WalkBoxSize(node), 1))
        return;
    m_transparent = false;
    m_sizeRatio = 0.0f;
    m_vertexCount = 0;
    _VisitNode(node.GetAppearanceField().GetNode());
    _VisitNode(node.GetGeometryField().GetNode());
    if (m_skipShape) {
        m_skipShape = false;
        return;
    }
    _CollectShape(node, center, 0.0f, m_transparent, true);
}

void OpenGLPreprocessVisitor::ConstVisit(const RenderShape& node) {
    const auto* shape = dynamic_cast<const Shape*>(ResolveProtoInstance(node.shape.GetNode()));
    if (!shape)
        return;
    const WalkCullFlagsGuard flags(m_state.cullFlags);
    const Vec3<float> center = WalkBoxCenter(node);
    if (_Culled(node, center, WalkBoxSize(node), 1))
        return;
    m_transparent = false;
    m_sizeRatio = 0.0f;
    m_vertexCount = 0;
    _VisitNode(shape->GetAppearanceField().GetNode());
    _VisitNode(shape->GetGeometryField().GetNode());
    if (m_skipShape) {
        m_skipShape = false;
        return;
    }
    const Vec3<float> point = node.autoSortPosition.GetValue() ? center : node.sortPosition.GetValue();
    _CollectShape(node, point, node.sortOffset.GetValue(), node.transparencySorting.GetValue(), false);
}

void OpenGLPreprocessVisitor::ConstVisit(const ParticleSystem& node) {
    // A disabled system is hidden and frozen.
    if (!node.enabled.GetValue())
        return;
    const WalkCullFlagsGuard flags(m_state.cullFlags);
    // Only a fixed box can be culled: a box that follows the particles is empty until the system has
    // advanced, and only a system about to be drawn advances.
    if (node.HasFixedBBox() && _Culled(node, WalkBoxCenter(node), WalkBoxSize(node), 1))
        return;
    if (node.HasFlag(NodeBase::FlagInvalid))
        return;
    ParticleSystem& system = WalkMutable(node);
    const ParticleSimulation* simulation = system.GetSimulation();
    ParticleSystemRenderCacheOpenGL& cache = UpdateParticleSystemCache(
        system, simulation ? simulation->GetGeometryType() : ParseParticleGeometryType(node.geometryType.GetValue()));
    // Once per drawn frame, however often the system is met.
    system.AdvanceForDrawing();
    simulation = system.GetSimulation();
    const Vec3<float> center = WalkBoxCenter(node);
    m_sizeRatio = 0.0f;
    m_vertexCount = 0;
    // Whether it blends is decided once, when its cache is set up.
    if (!cache.IsSetUp()) {
        m_transparent = false;
        _VisitNode(ResolveProtoInstance(node.GetAppearanceField().GetNode()));
        if (!m_transparent && cache.GetGeometryType() == ParticleGeometryType::Point)
            _VisitNode(ResolveProtoInstance(node.GetGeometryField().GetNode()));
        // A ramp of colours with alpha blends, whatever the material.
        const NodeBase* ramp = ResolveProtoInstance(node.colorRamp.GetNode());
        if (!m_transparent && ramp && ramp->GetNodeType() == NodeTypeColorRGBA)
            m_transparent = true;
        cache.SetUp(m_transparent);
    }
    m_transparent = cache.IsTransparent();
    const ParticleGeometryType type = cache.GetGeometryType();
    const bool eachParticle = m_transparent && !m_state.mode2D && simulation &&
                              (type == ParticleGeometryType::Quad || type == ParticleGeometryType::Triangle ||
                               type == ParticleGeometryType::Geometry);
    if (!eachParticle || !m_state.renderScene) {
        _CollectShape(node, center, 0.0f, m_transparent, false);
        return;
    }
    // A blending system of faces or copies sorts particle by particle among the other transparent shapes;
    // its own entry only counts it as drawn.
    NodeBase* mutableSystem = &system;
    const int32_t flag = m_state.staticFlag ? 1 : 0;
    if (!m_state.renderScene->AddTransparentParticle(mutableSystem, OpenGLTransparentObject::kSystemFrame, center,
                                                     m_state.matrix, m_state.lightScope, flag)) {
        _CollectShape(node, center, 0.0f, m_transparent, false);
        return;
    }
    const std::vector<Particle>& particles = simulation->GetParticles();
    for (size_t i = 0; i < particles.size(); ++i)
        m_state.renderScene->AddTransparentParticle(mutableSystem, static_cast<int32_t>(i), particles[i].position,
                                                    m_state.matrix, m_state.lightScope, flag);
}

void OpenGLPreprocessVisitor::ConstVisit(const Appearance& node) {
    PrefetchFurther(node);
    // The drawing side builds the shader programs; the textures their fields sample are prepared here like
    // any other, so that a texture drawn by the renderer (a shadow map, a mirror) is drawn for a shader too.
    for (uint64_t i = 0; i < node.shaders.GetCount(); ++i) {
        const NodeBase* shader = ResolveProtoInstance(node.shaders.GetNode(i));
        const std::vector<const NodeBase*>* textures = nullptr;
        if (const auto* composed = dynamic_cast<const ComposedShader*>(shader)) {
            if (const auto* cache = dynamic_cast<const ComposedShaderRenderCacheOpenGL*>(composed->GetRenderCache()))
                textures = &cache->GetTextures();
        } else if (const auto* program = dynamic_cast<const ProgramShader*>(shader)) {
            if (const auto* cache = dynamic_cast<const ProgramShaderRenderCacheOpenGL*>(program->GetRenderCache()))
                textures = &cache->GetTextures();
        }
        if (!textures)
            continue;
        const size_t units = static_cast<size_t>(std::max(m_engine ? m_engine->GetMaxCombinedTextureImageUnits() : 0, 0));
        for (size_t unit = 0; unit < textures->size() && unit < units; ++unit)
            _VisitNode((*textures)[unit]);
        // A shader decides its own transparency; its textures do not.
        if (shader->GetNodeType() == NodeTypeComposedShader)
            m_transparent = false;
    }
    _VisitNode(node.material.GetNode());
    _VisitNode(node.texture.GetNode());
}

void OpenGLPreprocessVisitor::ConstVisit(const Material& node) {
    PrefetchFurther(node);
    if (node.transparency.GetValue() != 0.0f)
        m_transparent = true;
}

void OpenGLPreprocessVisitor::ConstVisit(const TwoSidedMaterial& node) {
    if (node.transparency.GetValue() != 0.0f || node.backTransparency.GetValue() != 0.0f)
        m_transparent = true;
}

void OpenGLPreprocessVisitor::ConstVisit(const PixelTexture& node) {
    const int32_t components = node.image.GetValue().GetComponents();
    if (components == 2 || components == 4)
        m_transparent = true;
}

void OpenGLPreprocessVisitor::ConstVisit(const GeometryBase& node) {
    const char* countField = nullptr;
    switch (node.GetNodeType()) {
    case NodeTypeIndexedFaceSet:
        countField = "coordIndex";
        break;
    case NodeTypeIndexedTriangleSet:
    case NodeTypeIndexedTriangleFanSet:
    case NodeTypeIndexedTriangleStripSet:
    case NodeTypeIndexedQuadSet:
    case NodeTypeIndexedPatchSet:
        countField = "index";
        break;
    case NodeTypeElevationGrid:
    case NodeTypeGeoElevationGrid:
        countField = "height";
        break;
    case NodeTypeIndexedLineSet:
    case NodeTypeIndexedLineSetAdjacency:
    case NodeTypeTriangleSet:
    case NodeTypeTriangleFanSet:
    case NodeTypeTriangleStripSet:
    case NodeTypeQuadSet:
    case NodeTypePatchSet:
    case NodeTypePointSet:
    case NodeTypeLineSet:
        break;
    case NodeTypeBox:
        PrefetchFurther(static_cast<const Box&>(node));
        return;
    default:
        // Only the vertex-list geometries carry per-vertex colours.
        return;
    }
    const uint16_t colorIndex = node.GetFieldIndex("color");
    if (colorIndex != kNoFieldIndex)
        if (const auto* color = dynamic_cast<const SFGenericNode*>(WalkMutable(node).GetField(colorIndex)))
            if (const NodeBase* colorNode = WalkResolvedNode(*color))
                if (colorNode->GetNodeType() == NodeTypeColorRGBA)
                    m_transparent = true;
    if (countField)
        m_vertexCount = WalkListLength(node, countField);
}

void OpenGLPreprocessVisitor::ConstVisit(const LoadSensor& node) {
    WalkMutable(node).Update();
}

// --- Lights and scoped nodes ---------------------------------------------------------------------

void OpenGLPreprocessVisitor::ConstVisit(const LightBase& node) {
    LightBase& light = WalkMutable(node);
    if (!light.GetOnField().GetValue() || m_state.mode2D)
        return;
    _CollectLight(node, light.GetGlobalField().GetValue());
}

void OpenGLPreprocessVisitor::_CollectLight(const NodeBase& light, bool global) {
    const OpenGLLight record(&WalkMutable(light), m_state.matrix, WalkBoxCenter(light));
    if (global) {
        if (auto* scene = m_state.scene3D)
            scene->lights.push_back(record);
    } else if (m_state.lightScope) {
        m_state.lightScope->lights.push_back(record);
    }
}

void OpenGLPreprocessVisitor::ConstVisit(const ClipPlane& node) {
    if (m_state.mode2D || !node.enabled.GetValue() || !m_state.lightScope)
        return;
    m_state.lightScope->scopeObjects.push_back(
        std::make_unique<OpenGLObject>(&WalkMutable(node), m_state.matrix, WalkBoxCenter(node), false));
}

void OpenGLPreprocessVisitor::ConstVisit(const LocalFog& node) {
    if (m_state.lightScope && node.enabled.GetValue())
        m_state.lightScope->fog = &WalkMutable(node);
}

} // namespace core
