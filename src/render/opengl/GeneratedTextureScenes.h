#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/math/Matrix4.h"
#include "core/math/Vec3.h"
#include "render/opengl/RenderBackend.h"
#include "render/opengl/RenderScenes.h"
#include "render/opengl/RenderTargetFormat.h"

namespace core {

class GeneratedCubeMapTexture;
class OpenGLRenderCubeMapTextureFBO;
class OpenGLRenderEngine;
class OpenGLRenderTextureBase;
class Registry;

// A backend object a node's cache owns. Nodes may go on any thread and after the engine, so the object
// goes back to its backend to be destroyed with the context current, or is forgotten once that backend
// (and with it the context that held its names) is gone.
template <class T> class BackendHeld {
public:
    BackendHeld() = default;
    ~BackendHeld() { Reset(); }
    BackendHeld(const BackendHeld&) = delete;
    BackendHeld& operator=(const BackendHeld&) = delete;

    void Reset() {
        if (m_object) {
            if (m_life.expired() || !m_backend) {
                m_object->Abandon();
                m_object.reset();
            } else {
                m_backend->ReleaseObject(std::move(m_object));
            }
        }
        m_typed = nullptr;
        m_backend = nullptr;
        m_life.reset();
    }
    template <class U> void Reset(std::unique_ptr<U> object, RenderBackend* backend) {
        Reset();
        m_typed = object.get();
        m_object = std::move(object);
        m_backend = backend;
        m_life = backend ? backend->LifeToken() : std::weak_ptr<const void>();
    }
    // Null when nothing is held or the backend that made it is gone.
    T* Get() const { return m_life.expired() ? nullptr : m_typed; }
    bool BelongsTo(const RenderBackend* backend) const { return backend && m_backend == backend && !m_life.expired(); }

private:
    std::unique_ptr<RenderBackend::Object> m_object;
    T* m_typed = nullptr;
    RenderBackend* m_backend = nullptr;
    std::weak_ptr<const void> m_life;
};

// What a generated texture asks of its render target, worked out from its node by the walk.
struct RenderTargetRequest {
    // The node type name, for the log.
    std::string owner;
    int32_t width = 64;
    int32_t height = 64;
    uint8_t depthFormat = kTargetNone;
    uint8_t colorFormat = kTargetRgba;
    int colorTargets = 1;
    bool mipmaps = false;
    int32_t samples = 0;
    // CompositeTexture3D multisamples from 2 samples up and also with a depth texture.
    bool multisampleWithDepth = false;
};

// The target of a generated texture, made at its first drawing (the context is current then). One that
// cannot be made is logged once and never used: the texture then draws untextured.
class GeneratedTextureTarget {
public:
    RenderTargetRequest request;

    // The target for drawing into; null when it cannot be made (logged to `log`).
    OpenGLRenderTextureBase* Acquire(RenderBackend& backend, Registry* log);
    // The target once made and drawn into, for binding; else null.
    OpenGLRenderTextureBase* GetDrawn() const { return drawn ? m_held.Get() : nullptr; }

    // Set once the target holds a complete drawing.
    bool drawn = false;

private:
    BackendHeld<OpenGLRenderTextureBase> m_held;
    // The backend a failed attempt was made with: no second attempt (and message) with it.
    std::weak_ptr<const void> m_failedWith;
};

// The drawn target's colour as rows of red, green, blue bytes, bottom row first; false before it was drawn.
bool ReadGeneratedTextureRgb(const GeneratedTextureTarget& target, int32_t& width, int32_t& height,
                             std::vector<uint8_t>& rgb);

// The scene of a 3D texture drawn into its own target (ReflectionTexture, RefractionTexture,
// CompositeTexture3D): drawn as any 3D scene, but inside the target.
class OpenGLTextureScene3D final : public OpenGLScene3D {
public:
    explicit OpenGLTextureScene3D(GeneratedTextureTarget& target_) : target(target_) {}
    void Render(RenderBackend& backend, OpenGLRenderVisitor& visitor) override;

    GeneratedTextureTarget& target;
    // Called after the drawing with the target still made (a composite texture's read-back).
    std::function<void()> afterDrawing;
};

class OpenGLTextureScene2D final : public OpenGLScene2D {
public:
    explicit OpenGLTextureScene2D(GeneratedTextureTarget& target_) : target(target_) {}
    void Render(RenderBackend& backend, OpenGLRenderVisitor& visitor) override;

    GeneratedTextureTarget& target;
    std::function<void()> afterDrawing;
};

// The cube-map target of a GeneratedCubeMapTexture with the scene that draws its six faces: each face is
// walked (into `faceScene`) and drawn in turn.
class OpenGLCubeMapFacesScene final : public OpenGLScene3D {
public:
    OpenGLCubeMapFacesScene(const GeneratedCubeMapTexture* node_, OpenGLScene3D& faceScene_)
        : node(node_), faceScene(faceScene_) {}
    ~OpenGLCubeMapFacesScene() override;
    void Render(RenderBackend& backend, OpenGLRenderVisitor& visitor) override;
    // The cube map once all six faces were drawn; else null.
    OpenGLRenderCubeMapTextureFBO* GetDrawn() const { return drawn ? m_held.Get() : nullptr; }

    const GeneratedCubeMapTexture* node;
    OpenGLScene3D& faceScene;
    int32_t faceSize = 64;
    bool drawn = false;

private:
    BackendHeld<OpenGLRenderCubeMapTextureFBO> m_held;
    std::weak_ptr<const void> m_failedWith;
};

// A shadow map: the light-space fit of occluders (and receivers), the depth target and the light's
// matrices. Points and directions are in the coordinates the caller fits in.
class ShadowMap {
public:
    // A node's box and where its corners go in the fit's coordinates.
    struct Box {
        Box(const Vec3<float>& center_, const Vec3<float>& size_, const Matrix4<float>& placement_ = {})
            : center(center_), size(size_), placement(placement_) {}
        Vec3<float> center;
        Vec3<float> size;
        Matrix4<float> placement;
    };

    // How a ShadowTexture's fit differs from a Shadow node's.
    struct FitOptions {
        // A Shadow widens a point light's frustum by 5 %; a ShadowTexture takes the occluders' exact extent.
        bool widenPointLight = true;
        // A ShadowTexture that excludes its occluders fits around the origin.
        bool centerAtOrigin = false;
        // A Shadow fits around the overlap of its occluders' and receivers' boxes, where receivers without
        // a box count as the point 0 0 0; a ShadowTexture has no receivers and fits around its occluders.
        bool withReceivers = true;
    };

    // Directional light `direction` (towards where the light shines) or point light at `position`.
    // Shadow nodes start the directional depth range at the receivers; ShadowTexture nodes have none.
    void Fit(bool directional, const Vec3<float>& lightVector, const std::vector<Box>& occluders,
             const std::vector<Box>& receivers, const FitOptions& options);
    void Fit(bool directional, const Vec3<float>& lightVector, const std::vector<Box>& occluders,
             const std::vector<Box>& receivers) {
        Fit(directional, lightVector, occluders, receivers, FitOptions{});
    }

    // The depth pass, between the target's Begin and End: the fitted projection, colour writes off.
    void BeginDepthPass(float scale, float bias) const;
    void EndDepthPass() const;
    // Maps eye coordinates (of the space `eyeToFit` leaves, into the fit's) to the depth texture's s, t, r, q.
    Matrix4<float> TextureMatrix(const Matrix4<float>& eyeToFit) const;

    GeneratedTextureTarget target;
    bool fitted = false;
    bool depthReady = false;
    Vec3<float> center;
    Matrix4<float> lightView;
    Matrix4<float> projection;
};

// Renders a shadow map's depth: the occluder objects (with their eye-space matrices) seen from the light.
class OpenGLShadowDepthScene final : public OpenGLScene3D {
public:
    OpenGLShadowDepthScene(ShadowMap& map_, OpenGLScene3D& occluders_) : map(map_), occluders(occluders_) {}
    void Render(RenderBackend& backend, OpenGLRenderVisitor& visitor) override;

    ShadowMap& map;
    OpenGLScene3D& occluders;
    // The eye space the occluders were collected in, to the fit's coordinates.
    Matrix4<float> eyeToFit;
    float scale = 1.0f;
    float bias = 4.0f;
};

} // namespace core
