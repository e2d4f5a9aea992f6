#include "render/opengl/GeneratedTextureScenes.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "render/opengl/OpenGLRenderEngine.h"
#include "render/opengl/draw/OpenGLRenderVisitor.h"
#include "render/opengl/draw/RenderTextures.h"
#include "render/opengl/walk/PreprocessWalk.h"
#include "services/Registry.h"

namespace core {

namespace {

// The target kind the request's formats call for; `framebufferKind` names the framebuffer-object class tried,
// null for a plain render texture.
std::unique_ptr<OpenGLRenderTextureBase> GeneratedMakeTarget(const RenderTargetRequest& r,
                                                             const char*& framebufferKind) {
    const bool depth = r.depthFormat != kTargetNone;
    const bool multisampled = r.colorTargets == 1 && depth && r.multisampleWithDepth && r.samples > 1;
    framebufferKind = multisampled                                       ? "OpenGLRenderTextureFBOMultisample"
                      : r.colorTargets > 1 || (r.colorTargets == 1 && depth) ? "OpenGLRenderTextureFBO"
                                                                         : nullptr;
    if (r.width < 1 || r.height < 1)
        return nullptr;
    if (multisampled) {
        auto target = std::make_unique<OpenGLRenderTextureFBOMultisample>(r.samples);
        if (target->CreateTargets(r.width, r.height, r.depthFormat, r.colorFormat, r.mipmaps))
            return target;
        return nullptr;
    }
    if (framebufferKind) {
        auto plain = std::make_unique<OpenGLRenderTextureFBO>();
        if (plain->CreateTargets(r.width, r.height, r.depthFormat, r.colorFormat, r.colorTargets, r.mipmaps))
            return plain;
        return nullptr;
    }
    const int32_t samples = r.multisampleWithDepth && r.samples < 2 ? 0 : r.samples;
    const uint8_t format = r.colorTargets == 0 ? r.depthFormat : r.colorFormat;
    return CreateRenderTexture(r.width, r.height, format, r.mipmaps, samples);
}

void GeneratedLogFailure(Registry* log, const std::string& owner, const std::string& what, int32_t width,
                         int32_t height) {
    if (log)
        log->LogWarning(owner + ": Unable to create " + what + " of " + std::to_string(width) + " x " +
                        std::to_string(height) + " pixels; the texture is not drawn");
}

} // namespace

// --- Targets -------------------------------------------------------------------------------------

OpenGLRenderTextureBase* GeneratedTextureTarget::Acquire(RenderBackend& backend, Registry* log) {
    if (m_held.BelongsTo(&backend) && m_held.Get())
        return m_held.Get();
    const std::weak_ptr<const void> life = backend.LifeToken();
    if (!m_failedWith.expired() && !m_failedWith.owner_before(life) && !life.owner_before(m_failedWith))
        return nullptr;
    drawn = false;
    const char* framebufferKind = nullptr;
    std::unique_ptr<OpenGLRenderTextureBase> target = GeneratedMakeTarget(request, framebufferKind);
    if (!target) {
        m_held.Reset();
        m_failedWith = life;
        // A volume names the framebuffer-object kind that could not be made.
        if (request.multisampleWithDepth && framebufferKind && log)
            log->LogWarning(std::string("CompositeTexture3DRenderCacheOpenGL: Unable to create ") + framebufferKind);
        else
            GeneratedLogFailure(log, request.owner, "its render target", request.width, request.height);
        return nullptr;
    }
    m_held.Reset(std::move(target), &backend);
    return m_held.Get();
}

bool ReadGeneratedTextureRgb(const GeneratedTextureTarget& target, int32_t& width, int32_t& height,
                             std::vector<uint8_t>& rgb) {
    OpenGLRenderTextureBase* texture = target.GetDrawn();
    if (!texture || !texture->HasTexture())
        return false;
    std::unique_ptr<uint8_t[]> pixels = texture->ReadPixels(GL_RGB);
    if (!pixels)
        return false;
    width = texture->GetWidth();
    height = texture->GetHeight();
    rgb.assign(pixels.get(), pixels.get() + static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    return true;
}

// --- Scenes drawn into a target -----------------------------------------------------------------

void OpenGLTextureScene3D::Render(RenderBackend& backend, OpenGLRenderVisitor& visitor) {
    OpenGLRenderTextureBase* texture = target.Acquire(backend, visitor.GetRegistry());
    if (!texture || !texture->Begin()) {
        Clear();
        return;
    }
    glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    OpenGLScene3D::Render(backend, visitor);
    glPopAttrib();
    texture->End();
    target.drawn = true;
    if (afterDrawing)
        afterDrawing();
}

void OpenGLTextureScene2D::Render(RenderBackend& backend, OpenGLRenderVisitor& visitor) {
    OpenGLRenderTextureBase* texture = target.Acquire(backend, visitor.GetRegistry());
    if (!texture || !texture->Begin()) {
        Clear();
        objects.clear();
        transparentFlags.clear();
        return;
    }
    OpenGLScene2D::Render(backend, visitor);
    texture->End();
    target.drawn = true;
    if (afterDrawing)
        afterDrawing();
}

OpenGLCubeMapFacesScene::~OpenGLCubeMapFacesScene() = default;

void OpenGLCubeMapFacesScene::Render(RenderBackend& backend, OpenGLRenderVisitor& visitor) {
    Clear();
    OpenGLRenderEngine* engine = visitor.GetRenderEngine();
    if (!node || !engine)
        return;
    if (!m_held.BelongsTo(&backend) || !m_held.Get()) {
        const std::weak_ptr<const void> life = backend.LifeToken();
        if (!m_failedWith.expired() && !m_failedWith.owner_before(life) && !life.owner_before(m_failedWith))
            return;
        drawn = false;
        auto cube = std::make_unique<OpenGLRenderCubeMapTextureFBO>();
        if (!cube->Initialize(faceSize)) {
            // Its names go now, with the context current.
            cube.reset();
            m_held.Reset();
            m_failedWith = life;
            GeneratedLogFailure(visitor.GetRegistry(), "GeneratedCubeMapTexture", "its cube map", faceSize, faceSize);
            return;
        }
        m_held.Reset(std::move(cube), &backend);
    }
    OpenGLRenderCubeMapTextureFBO* cube = m_held.Get();
    glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT | GL_COLOR_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    int face = 0;
    for (; face < 6; ++face) {
        cube->SetFace(face);
        if (!cube->Begin())
            break;
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        engine->GetPreprocessVisitor().PreprocessCubeMapFace(*node, face);
        faceScene.Render(backend, visitor);
        cube->End();
    }
    glPopAttrib();
    drawn = drawn || face == 6;
}

// --- Shadow maps ---------------------------------------------------------------------------------

namespace {

float ShadowDot(const Vec3<float>& a, const Vec3<float>& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vec3<float> ShadowNormalize(const Vec3<float>& v) {
    const float length = std::sqrt(ShadowDot(v, v));
    return length > 0.0f ? Vec3<float>(v.x / length, v.y / length, v.z / length) : v;
}

Vec3<float> ShadowCross(const Vec3<float>& a, const Vec3<float>& b) {
    return Vec3<float>(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// The eight corners of a box, placed.
template <class F> void ShadowForBoxCorners(const ShadowMap::Box& box, F f) {
    for (int i = 0; i < 8; ++i) {
        Vec3<float> corner(box.center.x + ((i & 1) ? box.size.x : -box.size.x) / 2,
                           box.center.y + ((i & 2) ? box.size.y : -box.size.y) / 2,
                           box.center.z + ((i & 4) ? box.size.z : -box.size.z) / 2);
        f(box.placement.TransformPoint(corner));
    }
}

template <class F> void ShadowForCorners(const std::vector<ShadowMap::Box>& boxes, F f) {
    for (const ShadowMap::Box& box : boxes)
        ShadowForBoxCorners(box, f);
}

bool ShadowUnion(const std::vector<ShadowMap::Box>& boxes, Vec3<float>& low, Vec3<float>& high) {
    bool any = false;
    for (const ShadowMap::Box& box : boxes) {
        if (box.size.x <= 0.0f && box.size.y <= 0.0f && box.size.z <= 0.0f)
            continue;
        ShadowForBoxCorners(box, [&](const Vec3<float>& p) {
            low = any ? Vec3<float>(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)) : p;
            high = any ? Vec3<float>(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)) : p;
            any = true;
        });
    }
    return any;
}

Matrix4<float> ShadowOrthographic(float w, float h, float n, float f) {
    return Matrix4<float>(1 / w, 0, 0, 0, 0, 1 / h, 0, 0, 0, 0, -2 / (f - n), 0, 0, 0, -(f + n) / (f - n), 1);
}

Matrix4<float> ShadowPerspective(float fovy, float aspect, float n, float f) {
    const float t = std::tan(fovy / 2);
    return Matrix4<float>(1 / (t * aspect), 0, 0, 0, 0, 1 / t, 0, 0, 0, 0, (-f - n) / (f - n), -1, 0, 0,
                          -2 * f * n / (f - n), 0);
}

Matrix4<float> ShadowBias() {
    return Matrix4<float>(0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1);
}

bool ShadowFinite(const Matrix4<float>& m) {
    for (float v : m.e)
        if (!std::isfinite(v))
            return false;
    return true;
}

} // namespace

void ShadowMap::Fit(bool directional, const Vec3<float>& lightVector, const std::vector<Box>& occluders,
                    const std::vector<Box>& receivers, const FitOptions& options) {
    // The middle of the overlap of the occluders' and receivers' boxes.
    Vec3<float> occLow, occHigh, recLow, recHigh;
    const bool haveOccluders = ShadowUnion(occluders, occLow, occHigh);
    const bool haveReceivers = ShadowUnion(receivers, recLow, recHigh);
    if (!haveOccluders)
        return;
    if (!options.withReceivers) {
        recLow = occLow;
        recHigh = occHigh;
    } else if (!haveReceivers) {
        recLow = recHigh = Vec3<float>(0.0f, 0.0f, 0.0f);
    }
    center = Vec3<float>((std::min(occHigh.x, recHigh.x) + std::max(occLow.x, recLow.x)) * 0.5f,
                         (std::min(occHigh.y, recHigh.y) + std::max(occLow.y, recLow.y)) * 0.5f,
                         (std::min(occHigh.z, recHigh.z) + std::max(occLow.z, recLow.z)) * 0.5f);
    if (options.centerAtOrigin)
        center = Vec3<float>(0.0f, 0.0f, 0.0f);
    const Vec3<float> toCenter = directional ? lightVector : center - lightVector;
    Vec3<float> f(-toCenter.x, -toCenter.y, -toCenter.z);
    if (f.x == 0.0f && f.z == 0.0f)
        f.x += 1e-6f;
    f = ShadowNormalize(f);
    const Vec3<float> side = ShadowNormalize(Vec3<float>(f.z, 0.0f, -f.x));
    const Vec3<float> up = ShadowNormalize(ShadowCross(f, side));
    const Vec3<float> back = ShadowNormalize(ShadowCross(side, up));
    const float huge = std::numeric_limits<float>::max();
    Vec3<float> position = lightVector;
    Matrix4<float> fit;
    if (directional) {
        float lowDepth = huge, highDepth = 0.0f;
        ShadowForCorners(receivers, [&](const Vec3<float>& p) {
            const float depth = -ShadowDot(p - center + lightVector, back);
            lowDepth = std::min(lowDepth, depth);
            highDepth = std::max(highDepth, depth);
        });
        lowDepth = huge;
        float halfWidth = 0.0f, halfHeight = 0.0f;
        ShadowForCorners(occluders, [&](const Vec3<float>& p) {
            const Vec3<float> r = p - center;
            halfWidth = std::max(halfWidth, std::fabs(ShadowDot(r, side)));
            halfHeight = std::max(halfHeight, std::fabs(ShadowDot(r, up)));
            lowDepth = std::min(lowDepth, -ShadowDot(r, back));
            highDepth = std::max(highDepth, -ShadowDot(r, back));
        });
        const float range = highDepth - lowDepth;
        const float margin = 0.1f * range;
        position = center + ShadowNormalize(lightVector) * (lowDepth - margin);
        fit = ShadowOrthographic(1.05f * halfWidth, 1.05f * halfHeight, margin, 1.1f * range);
    } else {
        float tanX[2] = {0.0f, 0.0f}, tanY[2] = {0.0f, 0.0f};
        float lowDepth = huge, highDepth = 0.0f;
        // Without receivers a Shadow's view has no width: the fit is degenerate and the last one stays.
        const std::vector<Box>* lists[2] = {options.withReceivers ? &receivers : &occluders, &occluders};
        for (int k = 0; k < 2; ++k) {
            lowDepth = huge;
            ShadowForCorners(*lists[k], [&](const Vec3<float>& p) {
                const Vec3<float> r = p - lightVector;
                const float z = ShadowDot(r, back);
                if (z != 0.0f) {
                    tanX[k] = std::max(tanX[k], std::fabs(ShadowDot(r, side) / z));
                    tanY[k] = std::max(tanY[k], std::fabs(ShadowDot(r, up) / z));
                }
                lowDepth = std::min(lowDepth, -z);
                highDepth = std::max(highDepth, -z);
            });
        }
        const float tx = std::min(tanX[0], tanX[1]);
        const float ty = std::min(tanY[0], tanY[1]);
        const float farDistance = highDepth;
        const float nearDistance = std::max(farDistance / 10000.0f, lowDepth);
        const float widening = options.widenPointLight ? 1.05f : 1.0f;
        fit = ShadowPerspective(2.0f * std::atan(ty) * widening, ty > 0.0f ? tx / ty : 1.0f, nearDistance,
                                farDistance);
    }
    // A degenerate fit (flat or empty extents) keeps the previous one.
    if (!ShadowFinite(fit))
        return;
    projection = fit;
    lightView = Matrix4<float>(side.x, up.x, back.x, 0, side.y, up.y, back.y, 0, side.z, up.z, back.z, 0,
                               -ShadowDot(side, position), -ShadowDot(up, position), -ShadowDot(back, position), 1);
    fitted = true;
}

void ShadowMap::BeginDepthPass(float scale, float bias) const {
    // What the pass itself changes: the colour mask, the switches, the polygon offset, and the materials
    // its occluders load (on Mesa the receivers drawn next came out in the occluders' material when it was
    // not put back here). The draw state forgets the materials after the pass.
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_ENABLE_BIT | GL_POLYGON_BIT | GL_LIGHTING_BIT);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadMatrixf(projection.e);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glPolygonOffset(scale, bias);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glClear(GL_DEPTH_BUFFER_BIT);
}

void ShadowMap::EndDepthPass() const {
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}

Matrix4<float> ShadowMap::TextureMatrix(const Matrix4<float>& eyeToFit) const {
    return eyeToFit * lightView * projection * ShadowBias();
}

void OpenGLShadowDepthScene::Render(RenderBackend& backend, OpenGLRenderVisitor& visitor) {
    Clear();
    map.depthReady = false;
    OpenGLRenderTextureBase* texture = map.target.Acquire(backend, visitor.GetRegistry());
    if (!texture || !map.fitted)
        return;
    if (!texture->Begin())
        return;
    map.BeginDepthPass(scale, bias);
    const Matrix4<float> eyeToLight = eyeToFit * map.lightView;
    for (const OpenGLObject& object : occluders.objects)
        if (object.shape)
            visitor.DrawObject(*object.shape, object.matrix * eyeToLight);
    map.EndDepthPass();
    visitor.GetState().ForgetMaterials();
    texture->End();
    map.target.drawn = true;
    map.depthReady = true;
}

} // namespace core
