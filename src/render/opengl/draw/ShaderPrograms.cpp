#include "render/opengl/draw/ShaderPrograms.h"

#include <GL/glew.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "core/fields/FieldCodes.h"
#include "core/fields/MFURL.h"
#include "core/module/BrowserContext.h"
#include "core/module/ResourceFetcher.h"
#include "core/module/UrlListFetch.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/nodetable/FieldData.h"
#include "core/nodetable/NodeData.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/scene/RootNode.h"
#include "nodes/appearance/ComposedShader.h"
#include "nodes/appearance/ProgramShader.h"
#include "nodes/appearance/ShaderPart.h"
#include "nodes/appearance/ShaderProgram.h"
#include "render/opengl/RenderBackend.h"
#include "services/Registry.h"
#include "services/net/UrlInfo.h"
#include "services/sysinfo/SystemProperties.h"

namespace core {

// The source files a shader build is to read, fetched ahead so that the build never waits for the
// network. A stage's first url entry is GLSL text or names a file; text that compiles is never fetched.
class ShaderSourceFetch {
public:
    struct Stage {
        GLenum type;
        MFURL* url;
    };
    // Whether the build can read every stage's source now: text, a file on this machine, or a download
    // that ended (a failure the build then reports as always).
    bool Ready(const std::vector<Stage>& stages, BrowserContext* context);

private:
    UrlListFetch m_fetch;
    // By stage: whether its first entry was found to be GLSL text (1) or a name to fetch (2), 0 not yet.
    std::vector<uint8_t> m_kinds;
};

namespace {

constexpr GLsizei kShaderLogLimit = 4096;
// The index of a ShaderProgram's url field.
constexpr uint16_t kProgramUrlField = 1;

bool GeometryStagesSupported() {
    return GLEW_VERSION_3_2 == GL_TRUE;
}

bool TessellationStagesSupported() {
    return GLEW_VERSION_4_0 == GL_TRUE || GLEW_ARB_tessellation_shader == GL_TRUE;
}

// Geometry stages are core GL stages; their primitive types come from the source's layout, or from the
// node's fields where the GL still takes them as program parameters.
bool GeometryParametersSupported() {
    return GLEW_ARB_geometry_shader4 == GL_TRUE;
}

// 0 when the GL builds no stage of the kind.
GLenum StageType(ShaderKind kind) {
    switch (kind) {
    case ShaderKind::Vertex:
        return GL_VERTEX_SHADER;
    case ShaderKind::Fragment:
        return GL_FRAGMENT_SHADER;
    case ShaderKind::Geometry:
        return GeometryStagesSupported() ? GL_GEOMETRY_SHADER : 0;
    case ShaderKind::TessControl:
        return TessellationStagesSupported() ? GL_TESS_CONTROL_SHADER : 0;
    case ShaderKind::TessEvaluation:
        return TessellationStagesSupported() ? GL_TESS_EVALUATION_SHADER : 0;
    }
    return 0;
}

std::string ShaderInfoLog(GLuint shader) {
    std::string log(kShaderLogLimit, '\0');
    GLsizei length = 0;
    glGetShaderInfoLog(shader, kShaderLogLimit, &length, log.data());
    log.resize(static_cast<size_t>(length));
    return log;
}

std::string ProgramInfoLog(GLuint program) {
    std::string log(kShaderLogLimit, '\0');
    GLsizei length = 0;
    glGetProgramInfoLog(program, kShaderLogLimit, &length, log.data());
    log.resize(static_cast<size_t>(length));
    return log;
}

bool CompileText(GLuint shader, const std::string& text) {
    const char* source = text.c_str();
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint status = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    return status == GL_TRUE;
}

// The first url entry is taken as GLSL text; when that does not compile, as a file to fetch and compile
// in a fresh shader object, whose log then holds nothing of the first attempt. Later entries are never used.
bool CompileFromUrl(GLuint& shader, GLenum type, MFURL& url, BrowserContext* context) {
    UrlEntry& entry = url.GetValue()[0];
    if (CompileText(shader, entry.url))
        return true;
    ResourceFetcher* fetcher = context ? context->GetResourceFetcher() : nullptr;
    if (!fetcher)
        return false;
    bool ok = false;
    const std::string path = fetcher->GetRequestFile(entry, url.GetBaseUrlIndex(), ok);
    if (!ok)
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    glDeleteShader(shader);
    shader = glCreateShader(type);
    return CompileText(shader, text);
}

bool CompilesAsText(GLenum type, const std::string& text) {
    const GLuint shader = glCreateShader(type);
    const bool compiled = CompileText(shader, text);
    glDeleteShader(shader);
    return compiled;
}

int VendorCode(BrowserContext* context) {
    Registry* registry = Registry::From(context);
    return registry ? registry->GetSystemProperties().openGLVendorCode : 0;
}

// Some drivers fill the logs of healthy builds with their own words.
bool IsVendorChatter(const std::string& log, const char* successWords, BrowserContext* context) {
    switch (VendorCode(context)) {
    case 1:
        return log.find(successWords) != std::string::npos;
    case 3:
        return log.find("No errors") != std::string::npos;
    default:
        return false;
    }
}

// Compiles one stage; the shader name (0 when none was made) stays with the caller.
bool CompileStage(NodeBase& node, ShaderKind kind, const std::string& typeKeyword, MFURL& url, bool reportEmptyUrl,
                  GLuint& shader) {
    BrowserContext* context = node.GetBrowserContext();
    shader = 0;
    const GLenum type = StageType(kind);
    if (!type) {
        if (context)
            context->LogContent("Unsupported shader type");
        return false;
    }
    shader = glCreateShader(type);
    if (url.GetValue().empty()) {
        if (reportEmptyUrl && context)
            context->LogContent("Url field is empty");
        return false;
    }
    if (!CompileFromUrl(shader, type, url, context)) {
        if (context)
            context->LogWarning(typeKeyword + " Shader Compile Error: " + ShaderInfoLog(shader));
        return false;
    }
    const std::string log = ShaderInfoLog(shader);
    if (context && !log.empty() && !IsVendorChatter(log, "successfully", context))
        context->LogContent(typeKeyword + " Shader Compile Output: " + log);
    return true;
}

// Links; the failure or the driver's words go to the log, `where` after the words of a good link.
bool LinkAndReport(GLuint program, BrowserContext* context, const std::string& where) {
    glLinkProgram(program);
    GLint status = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    const std::string log = ProgramInfoLog(program);
    if (status != GL_TRUE) {
        if (context)
            context->LogWarning("Shader Linking Error: " + log);
        return false;
    }
    if (context && !log.empty() && !IsVendorChatter(log, "shader(s) linked", context))
        context->LogContent("Shader Linking Output: " + log + where);
    return true;
}

void SetGeometryParameters(GLuint program, NodeBase& node, const std::string& input, const std::string& output,
                           int32_t verticesOut) {
    BrowserContext* context = node.GetBrowserContext();
    const GLenum inputType = ShaderGeometryInputType(input, context);
    const GLenum outputType = ShaderGeometryOutputType(output, context);
    if (!GeometryParametersSupported())
        return;
    GLint vertices = verticesOut;
    if (vertices == 0)
        glGetIntegerv(GL_MAX_GEOMETRY_OUTPUT_VERTICES_ARB, &vertices);
    glProgramParameteriARB(program, GL_GEOMETRY_INPUT_TYPE_ARB, static_cast<GLint>(inputType));
    glProgramParameteriARB(program, GL_GEOMETRY_OUTPUT_TYPE_ARB, static_cast<GLint>(outputType));
    glProgramParameteriARB(program, GL_GEOMETRY_VERTICES_OUT_ARB, vertices);
}

void SendValidity(ShaderBase& node, bool valid) {
    node.GetIsValidField().SetValueAndNotify(valid);
    node.GetIsSelectedField().SetValueAndNotify(valid);
}

// Grows a location table to `count` entries of -1; a table never shrinks.
void GrowLocations(std::vector<int32_t>& locations, size_t count) {
    if (locations.size() < count)
        locations.resize(count, -1);
}

// Looks up the declared fields' uniforms and uploads the ones that hold a value already.
void LookUpDeclaredFields(GLuint program, NodeBase& node, uint16_t builtInCount, std::vector<int32_t>& locations,
                          ShaderSamplers& samplers) {
    const NodeData* data = node.GetNodeData();
    if (!data)
        return;
    const auto count = static_cast<uint16_t>(data->GetEntryCount());
    GrowLocations(locations, count);
    for (uint16_t i = builtInCount; i < count; ++i) {
        const FieldData* entry = data->GetEntry(i);
        const GLint location = glGetUniformLocation(program, entry->GetName().c_str());
        locations[i] = location;
        const int access = entry->GetAccessCode();
        NodeField* field = node.GetField(i);
        if (location != -1 && field && (access == AccessCode::InitializeOnly || access == AccessCode::InputOutput))
            SetUniformFromField(location, entry->GetTypeCode(), *field, entry->GetName(), samplers,
                                node.GetBrowserContext());
    }
}

// Uploads the marked fields of one node and clears every mark it visits.
void UploadChangedFields(NodeBase& node, uint16_t from, ChangedFieldSet& changed, const std::vector<int32_t>& locations,
                         ShaderSamplers& samplers) {
    const NodeData* data = node.GetNodeData();
    const size_t count = data ? data->GetEntryCount() : 0;
    for (size_t i = from; i < changed.GetSize(); ++i) {
        const auto index = static_cast<uint16_t>(i);
        if (changed.IsMarked(index) && i < locations.size() && locations[i] != -1 && i < count) {
            const FieldData* entry = data->GetEntry(index);
            if (NodeField* field = node.GetField(index))
                SetUniformFromField(locations[i], entry->GetTypeCode(), *field, entry->GetName(), samplers,
                                    node.GetBrowserContext());
        }
        changed.Clear(index);
    }
}

void ReleaseName(RenderBackend* backend, const std::weak_ptr<const void>& life, RenderBackend::Resource kind,
                 GLuint name) {
    if (!name)
        return;
    if (backend) {
        if (life.expired())
            return;
        backend->Release(kind, name);
        return;
    }
    if (kind == RenderBackend::Resource::Shader)
        glDeleteShader(name);
    else
        glDeleteProgram(name);
}

ShaderProgram* AsShaderProgram(NodeBase* node) {
    NodeBase* resolved = ResolveProtoInstance(node);
    return resolved && resolved->GetNodeType() == NodeTypeShaderProgram ? static_cast<ShaderProgram*>(resolved)
                                                                          : nullptr;
}

std::string SceneUrlOf(const NodeBase& node) {
    const auto* root = dynamic_cast<const RootNode*>(node.GetRootContext(true));
    return root ? root->GetWorldUrl() : std::string();
}

std::vector<ShaderSourceFetch::Stage> ProgramStages(ProgramShader& node) {
    std::vector<ShaderSourceFetch::Stage> stages;
    for (uint64_t i = 0; i < node.programs.GetCount(); ++i)
        if (ShaderProgram* entry = AsShaderProgram(node.programs.GetNode(i))) {
            entry->UpdateShaderKind();
            stages.push_back({StageType(entry->GetShaderKind()), &entry->url});
        }
    return stages;
}

std::vector<ShaderSourceFetch::Stage> PartStages(ComposedShader& node) {
    std::vector<ShaderSourceFetch::Stage> stages;
    for (uint64_t i = 0; i < node.parts.GetCount(); ++i) {
        NodeBase* entry = node.parts.GetNode(i);
        if (!entry || entry->GetNodeType() != NodeTypeShaderPart)
            continue;
        auto& part = static_cast<ShaderPart&>(*entry);
        part.UpdateShaderKind();
        stages.push_back({StageType(part.GetShaderKind()), &part.url});
    }
    return stages;
}

} // namespace

bool ShaderSourceFetch::Ready(const std::vector<Stage>& stages, BrowserContext* context) {
    ResourceFetcher* fetcher = context ? context->GetResourceFetcher() : nullptr;
    if (!fetcher)
        return true;
    if (m_kinds.size() < stages.size())
        m_kinds.resize(stages.size(), 0);
    bool ready = true;
    for (size_t i = 0; i < stages.size(); ++i) {
        const Stage& stage = stages[i];
        if (!stage.type || stage.url->GetValue().empty() || m_kinds[i] == 1)
            continue;
        const std::string& first = stage.url->GetValue()[0].url;
        const std::string base = fetcher->GetBaseUrl(stage.url->GetBaseUrlIndex());
        if (m_kinds[i] == 0) {
            const UrlInfo name(first, base);
            // A local name is read at once; only a name that would be downloaded is looked at closer.
            if (name.IsLocal() || name.GetScheme() == "data" || CompilesAsText(stage.type, first)) {
                m_kinds[i] = 1;
                continue;
            }
            m_kinds[i] = 2;
        }
        if (m_fetch.Fetch(fetcher, i, first, base) == ResourceFetcher::FetchState::Pending)
            ready = false;
    }
    return ready;
}

uint32_t ShaderGeometryInputType(const std::string& keyword, BrowserContext* context) {
    if (keyword == "POINTS")
        return GL_POINTS;
    if (keyword == "LINES")
        return GL_LINES;
    if (keyword == "LINES_ADJACENCY")
        return GL_LINES_ADJACENCY;
    if (keyword == "TRIANGLES")
        return GL_TRIANGLES;
    if (keyword == "TRIANGLES_ADJACENCY")
        return GL_TRIANGLES_ADJACENCY;
    if (!keyword.empty() && context)
        context->LogContent("Unknown geometryInputType in ProgramShader: " + keyword);
    return GL_POINTS;
}

uint32_t ShaderGeometryOutputType(const std::string& keyword, BrowserContext* context) {
    if (keyword == "POINTS")
        return GL_POINTS;
    if (keyword == "LINE_STRIP")
        return GL_LINE_STRIP;
    if (keyword == "TRIANGLE_STRIP")
        return GL_TRIANGLE_STRIP;
    if (!keyword.empty() && context)
        context->LogContent("Unknown geometryOutputType in ProgramShader: " + keyword);
    return GL_POINTS;
}

// --- ShaderPart ----------------------------------------------------------------------------------

ShaderPartRenderCacheOpenGL::ShaderPartRenderCacheOpenGL(ShaderPart& part, RenderBackend* backend)
    : m_backend(backend), m_backendLife(backend ? backend->LifeToken() : std::weak_ptr<const void>()) {
    part.UpdateShaderKind();
    GLuint shader = 0;
    m_compiled = CompileStage(part, part.GetShaderKind(), part.type.GetValue(), part.url, false, shader);
    m_shader = shader;
}

ShaderPartRenderCacheOpenGL::~ShaderPartRenderCacheOpenGL() {
    ReleaseName(m_backend, m_backendLife, RenderBackend::Resource::Shader, m_shader);
}

// --- ProgramShader -------------------------------------------------------------------------------

ProgramShaderRenderCacheOpenGL::ProgramShaderRenderCacheOpenGL(ProgramShader& node, RenderBackend* backend)
    : m_node(node), m_backend(backend),
      m_backendLife(backend ? backend->LifeToken() : std::weak_ptr<const void>()),
      m_sources(std::make_unique<ShaderSourceFetch>()) {
    if (m_sources->Ready(ProgramStages(m_node), m_node.GetBrowserContext())) {
        BuildProgram();
        m_sources = std::make_unique<ShaderSourceFetch>();
    } else {
        m_rebuild = true;
    }
}

ProgramShaderRenderCacheOpenGL::~ProgramShaderRenderCacheOpenGL() {
    // The stages were flagged for deletion when attached, so they go with the program.
    ReleaseName(m_backend, m_backendLife, RenderBackend::Resource::Program, m_program);
}

void ProgramShaderRenderCacheOpenGL::DeleteProgram() {
    if (!m_program)
        return;
    ReleaseName(nullptr, {}, RenderBackend::Resource::Program, m_program);
    m_program = 0;
    m_linked = false;
}

void ProgramShaderRenderCacheOpenGL::Release() {
    ReleaseName(m_backend, m_backendLife, RenderBackend::Resource::Program, m_program);
    m_program = 0;
    m_linked = false;
    m_rebuild = true;
}

void ProgramShaderRenderCacheOpenGL::BuildProgram() {
    vertexChangedFields.Grow(kProgramUrlField + 1);
    fragmentChangedFields.Grow(kProgramUrlField + 1);
    m_geometryChangedFields.Grow(kProgramUrlField + 1);
    vertexChangedFields.Clear(kProgramUrlField);
    fragmentChangedFields.Clear(kProgramUrlField);
    m_geometryChangedFields.Clear(kProgramUrlField);
    programListChanged = 0;
    BrowserContext* context = m_node.GetBrowserContext();
    const std::string& language = m_node.GetLanguageField().GetValue();
    if (language != "GLSL") {
        if (context)
            context->Log("Unsupported shading language: " + language);
        return;
    }
    m_samplers.Clear();
    m_linked = false;
    if (m_node.programs.GetCount() == 0) {
        m_rebuild = false;
        return;
    }
    m_program = glCreateProgram();
    bool compiled = true;
    for (uint64_t i = 0; i < m_node.programs.GetCount(); ++i) {
        ShaderProgram* entry = AsShaderProgram(m_node.programs.GetNode(i));
        if (!entry) {
            compiled = false;
            continue;
        }
        entry->UpdateShaderKind();
        if (compiled)
            compiled = CompileShaderProgram(*entry);
        const NodeData* data = entry->GetNodeData();
        const size_t count = data ? data->GetEntryCount() : 0;
        switch (entry->GetShaderKind()) {
        case ShaderKind::Vertex:
            vertexChangedFields.Grow(count);
            GrowLocations(m_vertexLocations, count);
            break;
        case ShaderKind::Fragment:
            fragmentChangedFields.Grow(count);
            GrowLocations(m_fragmentLocations, count);
            break;
        case ShaderKind::Geometry:
            m_geometryChangedFields.Grow(count);
            GrowLocations(m_geometryLocations, count);
            break;
        default:
            break;
        }
    }
    // A stage that did not compile leaves the program invalid even where the rest would link.
    const bool linked = compiled && LinkProgram();
    if (linked) {
        glUseProgram(m_program);
        for (uint64_t i = 0; i < m_node.programs.GetCount(); ++i) {
            ShaderProgram* entry = AsShaderProgram(m_node.programs.GetNode(i));
            if (!entry)
                continue;
            std::vector<int32_t>* locations = entry->GetShaderKind() == ShaderKind::Vertex     ? &m_vertexLocations
                                              : entry->GetShaderKind() == ShaderKind::Fragment ? &m_fragmentLocations
                                              : entry->GetShaderKind() == ShaderKind::Geometry ? &m_geometryLocations
                                                                                                : nullptr;
            if (locations)
                LookUpDeclaredFields(m_program, *entry, entry->GetBuiltInFieldCount(), *locations, m_samplers);
        }
        m_builtIns.LookUp(m_program);
    }
    m_linked = linked;
    SendValidity(m_node, linked);
    m_rebuild = false;
}

bool ProgramShaderRenderCacheOpenGL::CompileShaderProgram(NodeBase& node) {
    auto& entry = static_cast<ShaderProgram&>(node);
    GLuint shader = 0;
    const bool compiled = CompileStage(entry, entry.GetShaderKind(), entry.type.GetValue(), entry.url, true, shader);
    if (compiled && entry.GetShaderKind() == ShaderKind::Geometry)
        SetGeometryParameters(m_program, entry, entry.geometryInputType.GetValue(),
                              entry.geometryOutputType.GetValue(), entry.geometryVerticesOut.GetValue());
    if (compiled)
        glAttachShader(m_program, shader);
    // Attached, the stage lives as long as the program; otherwise it goes now.
    if (shader)
        glDeleteShader(shader);
    return compiled;
}

bool ProgramShaderRenderCacheOpenGL::LinkProgram() {
    const std::string url = SceneUrlOf(m_node);
    return LinkAndReport(m_program, m_node.GetBrowserContext(), " at " + url);
}

void ProgramShaderRenderCacheOpenGL::Activate(const ShaderFrameState& frame) {
    if (m_rebuild || programListChanged || vertexChangedFields.IsMarked(kProgramUrlField) ||
        fragmentChangedFields.IsMarked(kProgramUrlField) || m_geometryChangedFields.IsMarked(kProgramUrlField)) {
        DeleteProgram();
        // The frame never waits for the network: the build comes in a later frame.
        if (!m_sources->Ready(ProgramStages(m_node), m_node.GetBrowserContext()))
            return;
        BuildProgram();
        m_sources = std::make_unique<ShaderSourceFetch>();
        return;
    }
    if (!m_linked)
        return;
    glUseProgram(m_program);
    for (uint64_t i = 0; i < m_node.programs.GetCount(); ++i) {
        ShaderProgram* entry = AsShaderProgram(m_node.programs.GetNode(i));
        if (!entry)
            continue;
        switch (entry->GetShaderKind()) {
        case ShaderKind::Vertex:
            UploadChangedFields(*entry, 1, vertexChangedFields, m_vertexLocations, m_samplers);
            break;
        case ShaderKind::Fragment:
            UploadChangedFields(*entry, 1, fragmentChangedFields, m_fragmentLocations, m_samplers);
            break;
        case ShaderKind::Geometry:
            if (GeometryStagesSupported())
                UploadChangedFields(*entry, 1, m_geometryChangedFields, m_geometryLocations, m_samplers);
            break;
        default:
            break;
        }
    }
    SetBuiltInUniforms(m_builtIns, frame);
}

// --- ComposedShader ------------------------------------------------------------------------------

ComposedShaderRenderCacheOpenGL::ComposedShaderRenderCacheOpenGL(ComposedShader& node, RenderBackend* backend)
    : m_backend(backend), m_backendLife(backend ? backend->LifeToken() : std::weak_ptr<const void>()),
      m_sources(std::make_unique<ShaderSourceFetch>()) {
    if (m_sources->Ready(PartStages(node), node.GetBrowserContext())) {
        BuildProgram(node);
        m_sources.reset();
    }
}

ComposedShaderRenderCacheOpenGL::~ComposedShaderRenderCacheOpenGL() {
    ReleaseName(m_backend, m_backendLife, RenderBackend::Resource::Program, m_program);
}

void ComposedShaderRenderCacheOpenGL::BuildProgram(ComposedShader& node) {
    m_linked = false;
    BrowserContext* context = node.GetBrowserContext();
    const std::string& language = node.GetLanguageField().GetValue();
    if (language != "GLSL") {
        if (context)
            context->LogContent("Unsupported shading language: " + language);
        return;
    }
    if (node.parts.GetCount() == 0)
        return;
    m_program = glCreateProgram();
    bool compiled = true;
    for (uint64_t i = 0; i < node.parts.GetCount(); ++i) {
        NodeBase* entry = node.parts.GetNode(i);
        if (!entry || entry->GetNodeType() != NodeTypeShaderPart)
            continue;
        auto& part = static_cast<ShaderPart&>(*entry);
        if (!part.GetRenderCache())
            part.SetRenderCache(std::make_unique<ShaderPartRenderCacheOpenGL>(part, m_backend));
        const auto* cache = static_cast<const ShaderPartRenderCacheOpenGL*>(part.GetRenderCache());
        compiled = compiled && cache->IsCompiled();
        if (part.GetShaderKind() == ShaderKind::Geometry && cache->GetShader())
            SetGeometryParameters(m_program, part, part.geometryInputType.GetValue(),
                                  part.geometryOutputType.GetValue(), part.geometryVerticesOut.GetValue());
        if (cache->GetShader())
            glAttachShader(m_program, cache->GetShader());
    }
    const NodeData* data = node.GetNodeData();
    changedFields.Grow(data ? data->GetEntryCount() : 0);
    GrowLocations(m_locations, data ? data->GetEntryCount() : 0);
    const bool linked = compiled && LinkAndReport(m_program, context, std::string());
    if (linked) {
        glUseProgram(m_program);
        LookUpDeclaredFields(m_program, node, node.GetBuiltInFieldCount(), m_locations, m_samplers);
        m_builtIns.LookUp(m_program);
    }
    m_linked = linked;
    SendValidity(node, linked);
}

void ComposedShaderRenderCacheOpenGL::Activate(ComposedShader& node, const ShaderFrameState& frame) {
    if (m_sources) {
        // The frame never waits for the network: the build comes once the parts' files are here.
        if (!m_sources->Ready(PartStages(node), node.GetBrowserContext()))
            return;
        BuildProgram(node);
        m_sources.reset();
    }
    if (!m_linked)
        return;
    glUseProgram(m_program);
    UploadChangedFields(node, node.GetBuiltInFieldCount(), changedFields, m_locations, m_samplers);
    SetBuiltInUniforms(m_builtIns, frame);
}

} // namespace core
