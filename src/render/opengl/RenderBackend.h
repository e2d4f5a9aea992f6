#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace core {

// The one door through which the OpenGL render caches and passes reach the graphics API. Only the class
// that implements it includes GL headers and issues GL calls; caches keep the handles it hands out, never
// API names, so that a test can drive them with a recording backend. All calls but Release come from the
// render thread while the backend's context is current.
class RenderBackend {
public:
    enum class Resource : uint8_t { Buffer, Texture, Program, Target, Shader, DisplayList };
    // 0 stands for no resource.
    using Handle = uint32_t;

    // Texels row after row (slice after slice for a volume, face after face for a cube map), one byte
    // per component.
    struct TextureImage {
        enum class Shape : uint8_t { Flat, Volume, Cube };
        Shape shape = Shape::Flat;
        int32_t width = 0;
        int32_t height = 0;
        int32_t depth = 1;
        int32_t components = 4;
        const uint8_t* texels = nullptr;
        // A flat image also gets its smaller levels and is minified through them.
        bool mipmaps = false;
    };

    struct ProgramSource {
        std::string vertex;
        std::string fragment;
    };

    // One entry of the command list a pass records for a frame: plain data, executed in order by Submit.
    struct DrawCommand {
        enum class Primitive : uint8_t { Points, Lines, LineStrip, Triangles, TriangleStrip, TriangleFan };
        Handle target = 0;
        Handle program = 0;
        Handle vertices = 0;
        Handle indices = 0;
        std::array<Handle, 8> textures{};
        std::array<float, 16> modelView{};
        Primitive primitive = Primitive::Triangles;
        uint32_t count = 0;
        // Bytes per index in `indices`: 4, or 2 for the narrow lists of small meshes.
        uint8_t indexSize = 4;
    };

    // A GL object of several names that a cache owns (a render target). Its destructor frees the names and
    // so needs the backend's context current; Abandon forgets them when that context is gone.
    class Object {
    public:
        virtual ~Object() = default;
        virtual void Abandon() = 0;
    };

    virtual ~RenderBackend() = default;

    // Frees the handles queued by Release, then starts the frame.
    virtual void BeginFrame() = 0;
    virtual void EndFrame() = 0;

    // Each returns 0 when the API refuses, with the reason in the log.
    virtual Handle CreateBuffer(const void* data, size_t bytes) = 0;
    virtual Handle CreateTexture(const TextureImage& image) = 0;
    // A program that fails to build returns 0 and leaves the compiler's messages in `messages`.
    virtual Handle CreateProgram(const ProgramSource& source, std::string& messages) = 0;
    virtual Handle CreateTarget(int32_t width, int32_t height, bool withDepth) = 0;

    virtual void Submit(const std::vector<DrawCommand>& commands) = 0;
    // The target's colour as rows of red, green, blue bytes; false when it cannot be read.
    virtual bool ReadTargetRgb(Handle target, int32_t& width, int32_t& height, std::vector<uint8_t>& rgb) = 0;

    // Only queues the handle, so a cache may call it from its destructor wherever its node lets it go;
    // the resource is freed at the start of the next frame.
    virtual void Release(Resource kind, Handle handle) = 0;
    // The same for an object: destroyed at the start of the next frame, or with the backend. A backend
    // without a context of its own (a test's) destroys it at once.
    virtual void ReleaseObject(std::unique_ptr<Object> object) { object.reset(); }

    // Expires with the backend: a cache on a node that outlives the engine (a world released after it)
    // must not hand its handles back to a backend that is gone, whose context took the names with it.
    std::weak_ptr<const void> LifeToken() const { return m_life; }

private:
    std::shared_ptr<const void> m_life = std::make_shared<char>(0);
};

} // namespace core
