/*
 * Carries out a renderer's drawing requests with OpenGL, mixing fixed-function state with buffer
 * objects and shader programs. LoadEntryPoints has to succeed with a context current before the
 * other calls, because they rely on the function pointers and extension flags that GLEW fills in.
 * The Create methods return handles, with 0 for failure: buffers, textures and programs are plain
 * GL names, while targets are keys into m_targets. Submit turns a list of commands using those
 * handles into draws. Release only queues a handle under m_releaseMutex, and the GL deletion
 * happens later in BeginFrame or the destructor. m_targets has no lock, so creating, drawing,
 * reading and freeing belong on the context's thread.
 */
#include "render/opengl/gl/GLBackend.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <algorithm>
#include <sstream>

#include "render/opengl/RenderTargetFormat.h"
#include "render/opengl/gl/GLRenderTarget.h"

namespace core {

namespace {

// Memory queries of two vendors' extensions, written out so that the names need no vendor header.
constexpr GLenum kNvxDedicated = 0x9047;
constexpr GLenum kNvxTotal = 0x9048;
constexpr GLenum kNvxAvailable = 0x9049;
constexpr GLenum kNvxEvictionCount = 0x904A;
constexpr GLenum kNvxEvicted = 0x904B;
constexpr GLenum kAtiVboFree = 0x87FB;
constexpr GLenum kAtiTextureFree = 0x87FC;
constexpr GLenum kAtiRenderbufferFree = 0x87FD;

// Triangles shares its case with default, so an unknown value still draws as separate triangles.
GLenum PrimitiveMode(RenderBackend::DrawCommand::Primitive primitive) {
    using Primitive = RenderBackend::DrawCommand::Primitive;
    switch (primitive) {
    case Primitive::Points:
        return GL_POINTS;
    case Primitive::Lines:
        return GL_LINES;
    case Primitive::LineStrip:
        return GL_LINE_STRIP;
    case Primitive::TriangleStrip:
        return GL_TRIANGLE_STRIP;
    case Primitive::TriangleFan:
        return GL_TRIANGLE_FAN;
    case Primitive::Triangles:
    default:
        return GL_TRIANGLES;
    }
}

// CreateTexture uses the result both as the layout of the texels and as the internal format. One
// channel becomes luminance, so a shader samples it as equal red, green and blue with alpha 1; two
// channels add alpha.
GLenum PixelFormatOfComponents(int32_t components) {
    switch (components) {
    case 1:
        return GL_LUMINANCE;
    case 2:
        return GL_LUMINANCE_ALPHA;
    case 3:
        return GL_RGB;
    default:
        return GL_RGBA;
    }
}

// Appends the compiler's log to messages whether or not the compile succeeded, so warnings come
// through too and the text of several stages accumulates. Only the return value tells success.
bool CompileShader(GLuint shader, const std::string& text, std::string& messages) {
    const char* source = text.c_str();
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the terminating NUL, so a length of 1 is an empty log.
    if (length > 1) {
        std::string log(static_cast<size_t>(length), '\0');
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        // Cuts the string at the first NUL; otherwise the terminator would stay inside it and the
        // next stage's text would follow an embedded zero byte.
        log.resize(log.find('\0') == std::string::npos ? log.size() : log.find('\0'));
        messages += log;
    }
    return ok == GL_TRUE;
}

} // namespace

GLBackend::GLBackend() = default;

GLBackend::~GLBackend() {
    // The engine destroys the backend while its context is still current, so queued names can go now.
    FreeReleased();
}

// Needs a current context. On failure error holds GLEW's text and the entry points must not be
// used.
bool GLBackend::LoadEntryPoints(std::string& error) {
    // Must be set before glewInit: GLEW then also loads entry points of extensions that the driver
    // does not list in its extension string.
    glewExperimental = GL_TRUE;
    const GLenum result = glewInit();
    // A loader that found no GLX extension list still loaded the GL; only a failed GL load counts.
    if (result != GLEW_OK && result != GLEW_ERROR_NO_GLX_DISPLAY) {
        error = reinterpret_cast<const char*>(glewGetErrorString(result));
        return false;
    }
    // glewInit can itself leave GL errors queued, for instance on a core context. They are drained
    // here so that a later glGetError reports only its own caller's faults.
    while (glGetError() != GL_NO_ERROR) {
    }
    return true;
}

// The major and minor numbers are read from the start of the version string: "4.6.0" gives 4, then
// the dot, then 6. Without a version string they keep their defaults. Each capability holds if
// either the extension or the core version that absorbed it is present.
GLBackend::ApiFacts GLBackend::GetFacts() const {
    ApiFacts facts;
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (version) {
        std::istringstream in(version);
        char dot = 0;
        in >> facts.major >> dot >> facts.minor;
    }
    facts.framebufferObject = GLEW_ARB_framebuffer_object || GLEW_VERSION_3_0;
    facts.vertexArrayObject = GLEW_ARB_vertex_array_object || GLEW_VERSION_3_0;
    return facts;
}

bool GLBackend::HasExtension(const char* name) const {
    return glewIsSupported(name) == GL_TRUE;
}

// Sets what depends on the window: viewport, projection and draw buffer. ResetState then sets the
// rest.
void GLBackend::SetInitialState(int32_t width, int32_t height, bool multisample) {
    if (multisample)
        glEnable(GL_MULTISAMPLE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // A zero height would divide by zero in the aspect ratio, so an empty window keeps the
    // identity projection. A 1600 by 800 window gets an aspect of 2.0 with a vertical field of
    // view of 45 degrees.
    if (height > 0 && width > 0)
        gluPerspective(45.0, static_cast<double>(width) / height, 0.1, 1000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // A single-buffered context has no back buffer to draw into, so the front one is chosen there.
    GLint doubleBuffered = GL_FALSE;
    glGetIntegerv(GL_DOUBLEBUFFER, &doubleBuffered);
    glDrawBuffer(doubleBuffered ? GL_BACK_LEFT : GL_FRONT_LEFT);
    // Comes after glDrawBuffer because ResetState ends with a clear, which has to reach the buffer
    // just chosen.
    ResetState();
}

// Puts the fixed-function state back to known values. It also clears colour, stencil and depth, so
// a call in the middle of a frame wipes what has been drawn so far.
void GLBackend::ResetState() {
    glDisable(GL_LIGHTING);
    for (GLenum light = GL_LIGHT0; light <= GL_LIGHT6; ++light)
        glDisable(light);
    glDisable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_DIFFUSE);
    glDisable(GL_TEXTURE_2D);
    const GLfloat ambient[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    // The blend and alpha functions are set although both tests are switched off, so code that
    // later enables one gets ordinary transparency, or the dropping of fragments with zero alpha,
    // without choosing a function.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_BLEND);
    glAlphaFunc(GL_GREATER, 0.0f);
    glDisable(GL_ALPHA_TEST);
    glShadeModel(GL_SMOOTH);
    glDisable(GL_LINE_SMOOTH);
    glDisable(GL_POINT_SMOOTH);
    glLineWidth(1.0f);
    glPointSize(1.0f);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Rescales normals to unit length after the model-view transform; without it a scaled model
    // would be lit too brightly or too darkly.
    glEnable(GL_NORMALIZE);
}

void GLBackend::SetViewport(int32_t x, int32_t y, int32_t width, int32_t height) {
    glViewport(x, y, width, height);
}

uint32_t GLBackend::CountResidentTextures(const std::vector<uint32_t>& names) const {
    if (names.empty())
        return 0;
    std::vector<GLboolean> resident(names.size(), GL_FALSE);
    // When every texture is resident the GL returns true and leaves the array unwritten. It would
    // still be all false here, so the full count has to be returned directly; the array is counted
    // only after a false result.
    if (glAreTexturesResident(static_cast<GLsizei>(names.size()), names.data(), resident.data()) == GL_TRUE)
        return static_cast<uint32_t>(names.size());
    return static_cast<uint32_t>(std::count(resident.begin(), resident.end(), GLboolean(GL_TRUE)));
}

std::array<int32_t, 4> GLBackend::GetViewport() const {
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    return {viewport[0], viewport[1], viewport[2], viewport[3]};
}

void GLBackend::Clear(float red, float green, float blue) {
    glClearColor(red, green, blue, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Returns whether sRGB conversion is on afterwards, not whether the call worked: switching off
// returns false, and so does a framebuffer that is not capable.
bool GLBackend::SwitchSRGB(bool on) {
    if (!on) {
        glDisable(GL_FRAMEBUFFER_SRGB);
        return false;
    }
    // Starts false so that a refused query, which writes nothing, counts as not capable.
    GLboolean capable = GL_FALSE;
    glGetBooleanv(GL_FRAMEBUFFER_SRGB_CAPABLE_EXT, &capable);
    // Core contexts refuse the query; its error must not reach the next caller of glGetError.
    while (glGetError() != GL_NO_ERROR) {
    }
    if (!capable)
        return false;
    glEnable(GL_FRAMEBUFFER_SRGB);
    return true;
}

// With separate specular the highlight is added after texturing, so a dark texture does not dim
// it.
void GLBackend::SetSeparateSpecular(bool on) {
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, on ? GL_SEPARATE_SPECULAR_COLOR : GL_SINGLE_COLOR);
}

// Stretches an image over the whole current viewport. The model-view and projection matrices are
// overwritten and not restored, and blending is off on return, so a caller that goes on drawing
// must set its own again.
void GLBackend::ShowPixels(const uint8_t* pixels, int32_t width, int32_t height, uint32_t pixelFormat) {
    if (!pixels || width <= 0 || height <= 0)
        return;
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1.0, 1.0, -1.0, 1.0, -1.0, 1.0);
    glEnable(GL_BLEND);
    glDisable(GL_FOG);
    // With identity matrices and a box from -1 to 1, this is the lower left corner of the
    // viewport. glDrawPixels goes upward from there, so the first row of pixels ends up at the
    // bottom.
    glRasterPos3f(-1.0f, -1.0f, 0.0f);
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    // Rows are taken as tightly packed. With an alignment of 4, an RGB image 5 pixels wide would
    // be read at 16 bytes a row instead of 15 and come out skewed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // A 400 by 300 image in an 800 by 600 viewport gets a zoom of 2 both ways.
    glPixelZoom(static_cast<float>(viewport[2]) / static_cast<float>(width),
                static_cast<float>(viewport[3]) / static_cast<float>(height));
    glDrawPixels(width, height, pixelFormat, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    glPixelZoom(1.0f, 1.0f);
    glDisable(GL_BLEND);
}

int32_t GLBackend::GetMaxTextureSize() const {
    GLint value = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &value);
    return value;
}

int32_t GLBackend::GetMaxCubeMapTextureSize() const {
    GLint value = 0;
    glGetIntegerv(GL_MAX_CUBE_MAP_TEXTURE_SIZE, &value);
    return value;
}

int32_t GLBackend::GetMaxTextureUnits() const {
    GLint value = 0;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &value);
    return value;
}

// The amount is in kilobytes, or -1 when neither extension is there to ask. The first extension
// has a single figure for the whole card, so pool matters only for the second.
int32_t GLBackend::GetFreeMemory(MemoryPool pool) const {
    if (glewIsSupported("GL_NVX_gpu_memory_info")) {
        GLint value = 0;
        glGetIntegerv(kNvxAvailable, &value);
        return value;
    }
    if (GLEW_ATI_meminfo) {
        // This query writes four integers, so a single variable would be overrun. The first is the
        // total free memory of the pool.
        GLint values[4] = {0, 0, 0, 0};
        const GLenum query = pool == MemoryPool::Buffer    ? kAtiVboFree
                             : pool == MemoryPool::Texture ? kAtiTextureFree
                                                           : kAtiRenderbufferFree;
        glGetIntegerv(query, values);
        return values[0];
    }
    return -1;
}

// The extensions report kilobytes, hence the divisions: 2097152 is shown as 2048. The eviction
// count is a plain number and is not divided.
std::string GLBackend::DescribeVideoMemory() const {
    std::ostringstream out;
    if (glewIsSupported("GL_NVX_gpu_memory_info")) {
        GLint dedicated = 0, total = 0, available = 0, evicted = 0, evictions = 0;
        glGetIntegerv(kNvxDedicated, &dedicated);
        glGetIntegerv(kNvxTotal, &total);
        glGetIntegerv(kNvxAvailable, &available);
        glGetIntegerv(kNvxEvicted, &evicted);
        glGetIntegerv(kNvxEvictionCount, &evictions);
        out << "Dedicated(mb): " << dedicated / 1024 << ", total(mb): " << total / 1024
            << ", available(mb): " << available / 1024 << ", evicted(mb): " << evicted / 1024
            << ", evictions(#): " << evictions;
    } else if (GLEW_ATI_meminfo) {
        GLint values[4] = {0, 0, 0, 0};
        glGetIntegerv(kAtiTextureFree, values);
        out << "Texture free memory (mb): " << values[0] / 1024 << "(gpu) " << values[1] / 1024 << "(gpu block) "
            << values[2] / 1024 << "(aux) " << values[3] / 1024 << "(aux block) ";
    } else {
        out << "Texture free memory (mb): unknown";
    }
    return out.str();
}

// Blocks until the GL has completed all earlier commands, whereas EndFrame only sends them on
// their way.
void GLBackend::Finish() {
    glFinish();
}

uint32_t GLBackend::PixelFormatRgb() {
    return GL_RGB;
}

uint32_t GLBackend::PixelFormatRgba() {
    return GL_RGBA;
}

// Deletes what was released since the last frame, so the context must be current here.
void GLBackend::BeginFrame() {
    FreeReleased();
}

void GLBackend::EndFrame() {
    glFlush();
}

// Serves for vertices and indices alike: a buffer object is not tied to the binding point it was
// filled through, and Submit binds index buffers to the element target. Null data reserves the
// bytes without filling them.
RenderBackend::Handle GLBackend::CreateBuffer(const void* data, size_t bytes) {
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data, GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return buffer;
}

// Returns 0 for an image with no texels, an empty dimension or a component count outside 1 to 4.
// The caller's unpack alignment is put back, but the active unit is left with no texture bound to
// the target used.
RenderBackend::Handle GLBackend::CreateTexture(const TextureImage& image) {
    if (!image.texels || image.width <= 0 || image.height <= 0 || image.depth <= 0 || image.components < 1 ||
        image.components > 4)
        return 0;
    const GLenum format = PixelFormatOfComponents(image.components);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GLenum target = GL_TEXTURE_2D;
    if (image.shape == TextureImage::Shape::Volume) {
        target = GL_TEXTURE_3D;
        glBindTexture(target, texture);
        glTexImage3D(target, 0, static_cast<GLint>(format), image.width, image.height, image.depth, 0, format,
                     GL_UNSIGNED_BYTE, image.texels);
    } else if (image.shape == TextureImage::Shape::Cube) {
        target = GL_TEXTURE_CUBE_MAP;
        glBindTexture(target, texture);
        // The six faces lie one after another in the order of the GL's face constants, starting at
        // positive X. For 64 by 64 RGB a face is 12288 bytes, so the third starts at 24576.
        const size_t face = static_cast<size_t>(image.width) * static_cast<size_t>(image.height) *
                            static_cast<size_t>(image.components);
        for (GLenum i = 0; i < 6; ++i)
            glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + i, 0, static_cast<GLint>(format), image.width, image.height,
                         0, format, GL_UNSIGNED_BYTE, image.texels + face * i);
    } else {
        glBindTexture(target, texture);
        glTexImage2D(target, 0, static_cast<GLint>(format), image.width, image.height, 0, format, GL_UNSIGNED_BYTE,
                     image.texels);
    }
    // Only flat textures get mipmaps. Volumes and cubes have just level 0 and must use a plain
    // linear filter, since a mipmap filter over absent levels would make the texture incomplete.
    const bool mipmaps = image.mipmaps && target == GL_TEXTURE_2D;
    if (mipmaps)
        glGenerateMipmap(target);
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    glBindTexture(target, 0);
    return texture;
}

// Returns 0 when a stage does not compile or the program does not link, with the reasons appended
// to messages. Compiler warnings can be there after a success too.
RenderBackend::Handle GLBackend::CreateProgram(const ProgramSource& source, std::string& messages) {
    const GLuint vertex = glCreateShader(GL_VERTEX_SHADER);
    const GLuint fragment = glCreateShader(GL_FRAGMENT_SHADER);
    // Both stages are compiled so that the messages name every fault.
    const bool vertexCompiled = CompileShader(vertex, source.vertex, messages);
    const bool fragmentCompiled = CompileShader(fragment, source.fragment, messages);
    const bool compiled = vertexCompiled && fragmentCompiled;
    GLuint program = 0;
    if (compiled) {
        program = glCreateProgram();
        glAttachShader(program, vertex);
        glAttachShader(program, fragment);
        glLinkProgram(program);
        GLint linked = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (!linked) {
            GLint length = 0;
            glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
            std::string log(static_cast<size_t>(length > 0 ? length : 1), '\0');
            glGetProgramInfoLog(program, length, nullptr, log.data());
            messages += log.c_str();
            glDeleteProgram(program);
            program = 0;
        }
    }
    // A shader still attached to a linked program is only marked here and goes when the program is
    // deleted; an unattached one goes at once. Either way the caller has just the program to
    // release.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    return program;
}

RenderBackend::Handle GLBackend::CreateTarget(int32_t width, int32_t height, bool withDepth) {
    auto target = std::make_unique<GLRenderTarget>();
    const bool made = withDepth ? target->Init(width, height, kTargetRgba, false)
                                : target->CreateTargets(width, height, kTargetNone, kTargetRgba, 1, false);
    if (!made)
        return 0;
    // The handle is the backend's own number, not a GL framebuffer name, so it means something
    // only to Submit, ReadTargetRgb and Release with Resource::Target.
    const Handle handle = m_nextTarget++;
    m_targets[handle] = std::move(target);
    return handle;
}

// Draws the commands in order. The viewport and the projection are read once at the start and
// apply to the whole list, so both must be set beforehand. The current model-view matrix is
// overwritten by each command.
void GLBackend::Submit(const std::vector<DrawCommand>& commands) {
    // Assumes that the default framebuffer is bound on entry: commands with target 0 bind nothing
    // until another target has been used.
    Handle boundTarget = 0;
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLfloat projection[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glMatrixMode(GL_MODELVIEW);
    for (const DrawCommand& command : commands) {
        if (command.target != boundTarget) {
            auto found = m_targets.find(command.target);
            GLRenderTarget* target = found == m_targets.end() ? nullptr : found->second.get();
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target ? target->GetFramebuffer() : 0);
            if (target)
                glViewport(0, 0, target->GetWidth(), target->GetHeight());
            else
                glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
            // An unknown target falls back to the default framebuffer and is recorded as 0, so the
            // state kept here matches what is really bound.
            boundTarget = target ? command.target : 0;
        }
        // Loaded into the fixed-function matrix even when a program is used, since a command with
        // program 0, or a shader reading the built-in matrices, takes it from there.
        glLoadMatrixf(command.modelView.data());
        glUseProgram(command.program);
        // Stays -1 without a program, or when the program has no kel_Vertex; the positions then go
        // through the fixed-function vertex array.
        GLint vertexAttribute = -1;
        if (command.program) {
            const GLint modelView = glGetUniformLocation(command.program, "kel_ModelViewMatrix");
            if (modelView >= 0)
                glUniformMatrix4fv(modelView, 1, GL_FALSE, command.modelView.data());
            const GLint projectionAt = glGetUniformLocation(command.program, "kel_ProjectionMatrix");
            if (projectionAt >= 0)
                glUniformMatrix4fv(projectionAt, 1, GL_FALSE, projection);
            vertexAttribute = glGetAttribLocation(command.program, "kel_Vertex");
        }
        // The position in the list is the texture unit. A zero entry skips its unit without
        // unbinding what is there.
        for (size_t unit = 0; unit < command.textures.size(); ++unit) {
            if (!command.textures[unit])
                continue;
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
            glBindTexture(GL_TEXTURE_2D, command.textures[unit]);
        }
        // CreateTexture binds to whichever unit is active, so unit 0 is made active again.
        glActiveTexture(GL_TEXTURE0);
        // Vertex buffers hold three floats per vertex.
        glBindBuffer(GL_ARRAY_BUFFER, command.vertices);
        if (vertexAttribute >= 0) {
            glEnableVertexAttribArray(static_cast<GLuint>(vertexAttribute));
            glVertexAttribPointer(static_cast<GLuint>(vertexAttribute), 3, GL_FLOAT, GL_FALSE, 0, nullptr);
        } else {
            glEnableClientState(GL_VERTEX_ARRAY);
            glVertexPointer(3, GL_FLOAT, 0, nullptr);
        }
        const GLenum mode = PrimitiveMode(command.primitive);
        if (command.indices) {
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, command.indices);
            // With an index buffer bound, the null pointer is an offset of zero into it, and count
            // is the number of indices. An index size other than 2 is read as 32-bit.
            glDrawElements(mode, static_cast<GLsizei>(command.count),
                           command.indexSize == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT, nullptr);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        } else {
            glDrawArrays(mode, 0, static_cast<GLsizei>(command.count));
        }
        // Undoes the same path that was enabled above, so that the next command, which may use the
        // other one, does not inherit an enabled array.
        if (vertexAttribute >= 0)
            glDisableVertexAttribArray(static_cast<GLuint>(vertexAttribute));
        else
            glDisableClientState(GL_VERTEX_ARRAY);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    glUseProgram(0);
    // Needed only if the last command drew into a target; switching back to target 0 within the
    // loop has already restored the viewport.
    if (boundTarget) {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    }
}

// On failure the outputs are left untouched.
bool GLBackend::ReadTargetRgb(Handle target, int32_t& width, int32_t& height, std::vector<uint8_t>& rgb) {
    auto found = m_targets.find(target);
    if (found == m_targets.end())
        return false;
    std::unique_ptr<uint8_t[]> pixels = found->second->ReadPixels(GL_RGB);
    if (!pixels)
        return false;
    width = found->second->GetWidth();
    height = found->second->GetHeight();
    // Three bytes a pixel with no padding between rows: 640 by 480 gives 921600.
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 3;
    rgb.assign(pixels.get(), pixels.get() + bytes);
    return true;
}

// Makes no GL call, so it needs no current context and may come from another thread. The name
// stays valid until the next FreeReleased; a handle of 0 is ignored.
void GLBackend::Release(Resource kind, Handle handle) {
    if (!handle)
        return;
    std::lock_guard<std::mutex> lock(m_releaseMutex);
    m_released.emplace_back(kind, handle);
}

// Takes ownership, so the object's destructor runs in FreeReleased, where GL calls are possible,
// and not on the releasing thread.
void GLBackend::ReleaseObject(std::unique_ptr<Object> object) {
    if (!object)
        return;
    std::lock_guard<std::mutex> lock(m_releaseMutex);
    m_releasedObjects.push_back(std::move(object));
}

// Both queues are swapped out under the lock and emptied after it is let go, so releasing threads
// do not wait for the deletions.
void GLBackend::FreeReleased() {
    std::vector<std::pair<Resource, Handle>> released;
    std::vector<std::unique_ptr<Object>> objects;
    {
        std::lock_guard<std::mutex> lock(m_releaseMutex);
        released.swap(m_released);
        objects.swap(m_releasedObjects);
    }
    // These destructors may themselves call Release, which would deadlock if the lock were still
    // held. A handle queued that way waits for the next call.
    objects.clear();
    for (const auto& [kind, handle] : released) {
        switch (kind) {
        case Resource::Buffer:
            glDeleteBuffers(1, &handle);
            break;
        case Resource::Texture:
            glDeleteTextures(1, &handle);
            break;
        case Resource::Program:
            glDeleteProgram(handle);
            break;
        case Resource::Shader:
            glDeleteShader(handle);
            break;
        case Resource::Target:
            // Destroys the GLRenderTarget that the map owns; a handle that is no longer there has
            // no effect.
            m_targets.erase(handle);
            break;
        case Resource::DisplayList:
            glDeleteLists(handle, 1);
            break;
        }
    }
}

} // namespace core
