#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "render/caches/ComposedShaderRenderCache.h"
#include "render/caches/ProgramShaderRenderCache.h"
#include "render/caches/ShaderPartRenderCache.h"
#include "render/opengl/draw/ShaderUniforms.h"

namespace core {

class ComposedShader;
class NodeBase;
class ProgramShader;
class RenderBackend;
class ShaderPart;
class ShaderSourceFetch;

// The GL program objects of the shader nodes. Each is built on whichever context is current (the render
// context or one that shares its objects). A program is valid only when every stage compiled and the
// link succeeded; the node's isValid and isSelected say so after every build. The GL names go to the
// backend's release queue when a cache dies, so a node may drop its cache without a current context;
// without a backend they are deleted at once.

// One compiled stage of a ComposedShader, shared by every program that attaches the part.
class ShaderPartRenderCacheOpenGL final : public ShaderPartRenderCache {
public:
    ShaderPartRenderCacheOpenGL(ShaderPart& part, RenderBackend* backend);
    ~ShaderPartRenderCacheOpenGL() override;

    bool IsCompiled() const { return m_compiled; }
    uint32_t GetShader() const { return m_shader; }

private:
    RenderBackend* m_backend;
    // Gone with the backend: its context took the names along.
    std::weak_ptr<const void> m_backendLife;
    bool m_compiled = false;
    uint32_t m_shader = 0;
};

class ProgramShaderRenderCacheOpenGL final : public ProgramShaderRenderCache {
public:
    // Builds the program at once, or at a later activation when a stage's source file is still
    // downloading (no program is used until then).
    ProgramShaderRenderCacheOpenGL(ProgramShader& node, RenderBackend* backend);
    ~ProgramShaderRenderCacheOpenGL() override;

    void BuildProgram();
    void DeleteProgram();
    // The program goes; the next activation builds it again.
    void Release();
    // Makes the program current with its changed fields and the built-in uniforms. A pending rebuild
    // (new program list, new url, a release) builds instead and sets no uniform this time; while a
    // stage's source file is on its way it waits, with no program.
    void Activate(const ShaderFrameState& frame);

    uint32_t GetProgram() const { return m_program; }
    bool IsLinked() const { return m_linked; }
    // The textures of the sampler fields; entry i belongs on texture unit i.
    const std::vector<const NodeBase*>& GetTextures() const { return m_samplers.textures; }

private:
    bool CompileShaderProgram(NodeBase& entry);
    bool LinkProgram();

    ProgramShader& m_node;
    RenderBackend* m_backend;
    // Gone with the backend: its context took the names along.
    std::weak_ptr<const void> m_backendLife;
    // The stages' source files on their way to the next build.
    std::unique_ptr<ShaderSourceFetch> m_sources;
    bool m_rebuild = false;
    // Nothing marks geometry fields yet; the set keeps their place.
    ChangedFieldSet m_geometryChangedFields;
    uint32_t m_program = 0;
    bool m_linked = false;
    std::vector<int32_t> m_vertexLocations;
    std::vector<int32_t> m_fragmentLocations;
    std::vector<int32_t> m_geometryLocations;
    BuiltInUniforms m_builtIns;
    ShaderSamplers m_samplers;
};

class ComposedShaderRenderCacheOpenGL final : public ComposedShaderRenderCache {
public:
    // Builds the program at once, or at the first activation that finds every part's source file here;
    // it is never built again.
    ComposedShaderRenderCacheOpenGL(ComposedShader& node, RenderBackend* backend);
    ~ComposedShaderRenderCacheOpenGL() override;

    void Activate(ComposedShader& node, const ShaderFrameState& frame);

    uint32_t GetProgram() const { return m_program; }
    bool IsLinked() const { return m_linked; }
    const std::vector<const NodeBase*>& GetTextures() const { return m_samplers.textures; }

private:
    void BuildProgram(ComposedShader& node);

    RenderBackend* m_backend;
    // Gone with the backend: its context took the names along.
    std::weak_ptr<const void> m_backendLife;
    // Until the build: the parts' source files on their way.
    std::unique_ptr<ShaderSourceFetch> m_sources;
    uint32_t m_program = 0;
    bool m_linked = false;
    std::vector<int32_t> m_locations;
    BuiltInUniforms m_builtIns;
    ShaderSamplers m_samplers;
};

// The GL primitive of a geometry stage's input and output keywords; an empty keyword gives points
// silently, an unknown one with a content message.
uint32_t ShaderGeometryInputType(const std::string& keyword, BrowserContext* context);
uint32_t ShaderGeometryOutputType(const std::string& keyword, BrowserContext* context);

} // namespace core
