#include "render/opengl/OpenGLCacheVisitor.h"

#include <GL/glew.h>

#include <algorithm>
#include <mutex>
#include <cstddef>
#include <string_view>

#include "core/abstract/GeometryBase.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/nodefields/SFGenericNode.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/appearance/Background.h"
#include "nodes/appearance/ComposedCubeMapTexture.h"
#include "nodes/appearance/ComposedShader.h"
#include "nodes/appearance/ComposedTexture3D.h"
#include "nodes/appearance/ImageCubeMapTexture.h"
#include "nodes/appearance/ImageTexture.h"
#include "nodes/appearance/ImageTexture3D.h"
#include "nodes/appearance/MovieTexture.h"
#include "nodes/appearance/MultiTexture.h"
#include "nodes/appearance/PixelTexture.h"
#include "nodes/appearance/PixelTexture3D.h"
#include "nodes/appearance/ProgramShader.h"
#include "nodes/geometry/Text.h"
#include "nodes/particles/ParticleSystem.h"
#include "platform/gl/GLContext.h"
#include "render/caches/ParticleSystemRenderCache.h"
#include "render/opengl/OpenGLRenderEngine.h"
#include "render/opengl/caches/GeometryRenderCaches.h"
#include "render/opengl/caches/ParticleSystemRenderCacheOpenGL.h"
#include "render/opengl/caches/TextRenderCaches.h"
#include "render/opengl/draw/BackgroundSides.h"
#include "render/opengl/draw/MovieTextureCache.h"
#include "render/opengl/draw/MultiTextureCombiner.h"
#include "render/opengl/draw/ShaderPrograms.h"
#include "render/opengl/draw/TextureCaches.h"
#include "services/Registry.h"

namespace core {

namespace {

const NodeBase* CacheFieldNode(const NodeBase& node, std::string_view name) {
    auto& mutableNode = const_cast<NodeBase&>(node);
    const uint16_t index = mutableNode.GetFieldIndex(name);
    auto* field = index == kNoFieldIndex ? nullptr : dynamic_cast<SFGenericNode*>(mutableNode.GetField(index));
    return field ? ResolveProtoInstance(field->GetNode()) : nullptr;
}

const MFGenericNode* CacheFieldNodes(const NodeBase& node, std::string_view name) {
    auto& mutableNode = const_cast<NodeBase&>(node);
    const uint16_t index = mutableNode.GetFieldIndex(name);
    return index == kNoFieldIndex ? nullptr : dynamic_cast<MFGenericNode*>(mutableNode.GetField(index));
}

// The geometries whose cache a Shape's appearance shapes (texture coordinates, normals).
bool IsCachedGeometry(int type) {
    switch (type) {
    case NodeTypeIndexedFaceSet:
    case NodeTypeIndexedTriangleSet:
    case NodeTypeIndexedTriangleFanSet:
    case NodeTypeIndexedTriangleStripSet:
    case NodeTypeIndexedQuadSet:
    case NodeTypeIndexedPatchSet:
    case NodeTypeTriangleSet:
    case NodeTypeTriangleFanSet:
    case NodeTypeTriangleStripSet:
    case NodeTypeQuadSet:
    case NodeTypePatchSet:
    case NodeTypeElevationGrid:
    case NodeTypeGeoElevationGrid:
    case NodeTypeExtrusion:
    case NodeTypeNurbsCurve:
    case NodeTypeNurbsCurve2D:
    case NodeTypeNurbsPatchSurface:
    case NodeTypeNurbsTrimmedSurface:
        return true;
    default:
        return false;
    }
}

} // namespace

OpenGLCacheVisitor::OpenGLCacheVisitor(Registry* registry) : CacheVisitor(registry), m_registry(registry) {}

OpenGLCacheVisitor::~OpenGLCacheVisitor() = default;

void OpenGLCacheVisitor::_MakeOwnContext() {
    m_contextTried = true;
    GLContext* render = m_engine ? m_engine->GetRenderContext() : nullptr;
    if (!render)
        return;
    GLContext::Failure failure = GLContext::Failure::Ok;
    m_context = GLContext::CreateSecondary(*render, failure);
    m_engine->MakeCurrent();
    if (!m_context && m_registry)
        m_registry->LogWarning("The OpenGL context for building caches ahead could not be made: they are "
                               "built on the render context");
}

bool OpenGLCacheVisitor::Enqueue(NodeBase* node) {
    // Without a context of its own the builder works on the current one: a world waiting for its caches
    // must still load.
    if (m_usesOwnContext && (m_appearanceCaching || m_geometryCaching) && !m_contextTried)
        _MakeOwnContext();
    return CacheVisitor::Enqueue(node);
}

void OpenGLCacheVisitor::Drain() {
    if (!m_context || IsDraining()) {
        CacheVisitor::Drain();
        return;
    }
    {
        std::lock_guard<std::mutex> lock(OpenGLContextMutex());
        m_context->MakeCurrent();
    }
    CacheVisitor::Drain();
    // What was built is complete before the render context uses it.
    glFlush();
    // A GL call with no context current is undefined under GLX, and the walk that queued the nodes goes on
    // in this frame: the render context is made current again at once.
    if (m_engine)
        m_engine->MakeCurrent();
}

void OpenGLCacheVisitor::ReadSettings() {
    if (!m_registry)
        return;
    const std::string prefix = "config/rendering/openGL/";
    m_registry->GetSetting(prefix + "enableOpenGLAppearanceCaching", m_appearanceCaching);
    m_registry->GetSetting(prefix + "enableOpenGLGeometryCaching", m_geometryCaching);
    m_registry->GetSetting(prefix + "enableOpenGLTextureCaching", m_textureCaching);
}

void OpenGLCacheVisitor::_BuildNode(const NodeBase& constNode) {
    if (!m_engine || !m_engine->IsInitialized())
        return;
    auto& node = const_cast<NodeBase&>(constNode);
    const int type = node.GetNodeType();
    if (IsCachedGeometry(type)) {
        // Geometry is reached through a Shape only.
        if (m_geometryCaching)
            _BuildGeometry(node);
        return;
    }
    switch (type) {
    case NodeTypeParticleSystem: {
        auto& system = static_cast<ParticleSystem&>(node);
        if (!system.GetRenderCache() && !system.HasFlag(NodeBase::FlagInvalid))
            UpdateParticleSystemCache(system, ParseParticleGeometryType(system.geometryType.GetValue()));
        return;
    }
    case NodeTypeText: {
        auto& text = static_cast<Text&>(node);
        if (!text.string.GetValue().empty() && !text.HasFlag(NodeBase::FlagInvalid))
            CreateTextCache(text);
        return;
    }
    case NodeTypeBackground:
        // Its spheres are geometry and its sides textures: built ahead only when both kinds are.
        if (m_appearanceCaching && m_geometryCaching && !node.HasFlag(NodeBase::FlagInvalid))
            if (RenderBackend* backend = m_engine->GetBackend()) {
                BackgroundSpheres spheres;
                const BackgroundFaceLoader loadSide = BackgroundSideLoader(*m_engine);
                UpdateBackgroundCache(node, *backend, spheres, &loadSide);
            }
        return;
    case NodeTypeTextureBackground:
        if (m_appearanceCaching)
            for (const char* face : {"backTexture", "bottomTexture", "frontTexture", "leftTexture", "rightTexture",
                                     "topTexture"})
                _BuildTexture(CacheFieldNode(node, face));
        return;
    case NodeTypeComposedShader:
    case NodeTypeProgramShader:
    case NodeTypeImageTexture:
    case NodeTypeImageCubeMapTexture:
    case NodeTypeImageTexture3D:
    case NodeTypeComposedTexture3D:
    case NodeTypeComposedCubeMapTexture:
    case NodeTypeGeneratedCubeMapTexture:
    case NodeTypeCompositeTexture2D:
    case NodeTypeCompositeTexture3D:
    case NodeTypePixelTexture:
    case NodeTypePixelTexture3D:
    case NodeTypeMovieTexture:
    case NodeTypeMultiTexture:
        // Reached through an appearance, which is built only with the appearance caching on.
        if (m_appearanceCaching)
            _BuildTexture(&node);
        return;
    default:
        return;
    }
}

void OpenGLCacheVisitor::_BuildGeometry(NodeBase& node) {
    RenderBackend* backend = m_engine->GetBackend();
    if (!backend || node.HasFlag(NodeBase::FlagInvalid))
        return;
    GeometryDrawState state;
    state.texturing = IsTextured();
    state.lighting = true;
    state.transparency = 0.0f;
    UpdateGeometryCache(node, *backend, state);
}

void OpenGLCacheVisitor::_BuildProperties(const NodeBase* properties) {
    if (properties && properties->GetNodeType() == NodeTypeTextureProperties)
        TexturePropertiesCacheOf(properties, *m_engine);
}

void OpenGLCacheVisitor::_BuildOwnProperties(const NodeBase& texture) {
    _BuildProperties(CacheFieldNode(texture, "textureProperties"));
}

void OpenGLCacheVisitor::_BuildTexture(const NodeBase* node) {
    if (!node)
        return;
    OpenGLRenderEngine& engine = *m_engine;
    switch (node->GetNodeType()) {
    case NodeTypeImageTexture:
        if (m_textureCaching && UpdateImageTextureCache(static_cast<const ImageTexture&>(*node), engine))
            _BuildOwnProperties(*node);
        return;
    case NodeTypeImageCubeMapTexture:
        if (m_textureCaching && UpdateImageCubeMapCache(static_cast<const ImageCubeMapTexture&>(*node), engine))
            _BuildOwnProperties(*node);
        return;
    case NodeTypeImageTexture3D:
        if (m_textureCaching && UpdateImageTexture3DCache(static_cast<const ImageTexture3D&>(*node), engine))
            _BuildOwnProperties(*node);
        return;
    case NodeTypeComposedTexture3D:
    case NodeTypeComposedCubeMapTexture: {
        if (node->GetNodeType() == NodeTypeComposedTexture3D)
            UpdateComposedTexture3DCache(static_cast<const ComposedTexture3D&>(*node), engine);
        else
            UpdateComposedCubeMapCache(static_cast<const ComposedCubeMapTexture&>(*node), engine);
        // Its own TextureProperties, else the first of its textures that has one.
        const NodeBase* properties = CacheFieldNode(*node, "textureProperties");
        if (!properties) {
            static constexpr const char* kFaces[] = {"backTexture", "bottomTexture", "frontTexture",
                                                     "leftTexture", "rightTexture", "topTexture"};
            if (const MFGenericNode* slices = CacheFieldNodes(*node, "texture")) {
                for (uint64_t i = 0; i < slices->GetCount() && !properties; ++i)
                    if (const NodeBase* slice = ResolveProtoInstance(slices->GetNode(i)))
                        properties = CacheFieldNode(*slice, "textureProperties");
            } else {
                for (const char* face : kFaces)
                    if (const NodeBase* texture = CacheFieldNode(*node, face); texture && !properties)
                        properties = CacheFieldNode(*texture, "textureProperties");
            }
        }
        _BuildProperties(properties);
        return;
    }
    case NodeTypeGeneratedCubeMapTexture:
        _BuildOwnProperties(*node);
        return;
    case NodeTypeCompositeTexture2D:
    case NodeTypeCompositeTexture3D:
        // Their children are built by the walk itself.
        if (const MFGenericNode* list = CacheFieldNodes(*node, "textureProperties"))
            for (uint64_t i = 0; i < list->GetCount(); ++i)
                _BuildProperties(ResolveProtoInstance(list->GetNode(i)));
        return;
    case NodeTypePixelTexture:
        UpdatePixelTextureCache(static_cast<const PixelTexture&>(*node), engine);
        return;
    case NodeTypePixelTexture3D:
        UpdatePixelTexture3DCache(static_cast<const PixelTexture3D&>(*node), engine);
        return;
    case NodeTypeMovieTexture:
        CreateMovieTextureCache(static_cast<const MovieTexture&>(*node), engine);
        return;
    case NodeTypeMultiTexture:
        // Its textures are built by the walk itself.
        UpdateMultiTextureCache(static_cast<const MultiTexture&>(*node));
        return;
    case NodeTypeComposedShader: {
        auto& shader = const_cast<ComposedShader&>(static_cast<const ComposedShader&>(*node));
        if (!shader.GetRenderCache())
            shader.SetRenderCache(std::make_unique<ComposedShaderRenderCacheOpenGL>(shader, engine.GetBackend()));
        _BuildShaderTextures(*node);
        return;
    }
    case NodeTypeProgramShader: {
        auto& shader = const_cast<ProgramShader&>(static_cast<const ProgramShader&>(*node));
        if (!shader.GetRenderCache())
            shader.SetRenderCache(std::make_unique<ProgramShaderRenderCacheOpenGL>(shader, engine.GetBackend()));
        _BuildShaderTextures(*node);
        return;
    }
    default:
        return;
    }
}

void OpenGLCacheVisitor::_BuildShaderTextures(const NodeBase& shader) {
    const std::vector<const NodeBase*>* textures = nullptr;
    if (const auto* composed = dynamic_cast<const ComposedShader*>(&shader)) {
        if (const auto* cache = dynamic_cast<const ComposedShaderRenderCacheOpenGL*>(composed->GetRenderCache()))
            textures = &cache->GetTextures();
    } else if (const auto* program = dynamic_cast<const ProgramShader*>(&shader)) {
        if (const auto* cache = dynamic_cast<const ProgramShaderRenderCacheOpenGL*>(program->GetRenderCache()))
            textures = &cache->GetTextures();
    }
    if (!textures)
        return;
    const auto units = static_cast<size_t>(std::max(m_engine->GetMaxCombinedTextureImageUnits(), 0));
    for (size_t unit = 0; unit < textures->size() && unit < units; ++unit)
        _BuildTexture(ResolveProtoInstance(const_cast<NodeBase*>((*textures)[unit])));
}

} // namespace core
