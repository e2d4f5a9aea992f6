#include "render/opengl/OpenGLRenderEngine.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>
#include <sstream>

#include "core/module/AudioEngineBase.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/scene/RootNode.h"
#include "core/scene/SceneBase.h"
#include "core/scene/SceneManagerBase.h"
#include "platform/gl/GLContext.h"
#include "platform/gtk/UiDialogs.h"
#include "platform/gtk/UiFrame.h"
#include "render/opengl/DriverCheck.h"
#include "render/opengl/OpenGLCacheVisitor.h"
#include "render/opengl/RenderScene.h"
#include "render/opengl/RenderTargetFormat.h"
#include "render/opengl/caches/TextRenderCaches.h"
#include "render/opengl/draw/OpenGLRenderVisitor.h"
#include "render/opengl/gl/GLBackend.h"
#include "render/opengl/StatisticsText.h"
#include "render/opengl/gl/GLInfoReport.h"
#include "render/opengl/gl/GLMultisampleTarget.h"
#include "render/opengl/gl/GLRenderTarget.h"
#include "render/opengl/gl/GLStatisticsOverlay.h"
#include "render/opengl/draw/TextureCaches.h"
#include "render/opengl/gl/GLTextureFormats.h"
#include "render/opengl/gl/GLTextureUpload.h"
#include "render/opengl/walk/PreprocessWalk.h"
#include "services/Registry.h"
#include "services/fonts/InstalledFonts.h"
#include "services/net/HttpAccess.h"
#include "services/sysinfo/SystemProperties.h"

namespace core {

namespace {

// The minification filters the setting numbers 0 to 5 choose, as GL enumerants (this file includes no
// GL header): nearest, linear, then the four mipmap filters.
constexpr uint32_t kEngineMinFilters[] = {0x2600, 0x2601, 0x2700, 0x2701, 0x2702, 0x2703};
constexpr uint32_t kEngineDefaultMinFilter = kEngineMinFilters[render_defaults::kTexMinFilter];

const char* const kEngineContextKeys[] = {
    "config/rendering/openGL/majorVersion",  "config/rendering/openGL/minorVersion",
    "config/rendering/openGL/debugContext",  "config/rendering/openGL/forwardContext",
    "config/rendering/openGL/coreProfile",   "config/rendering/openGL/compatibilityProfile",
};

} // namespace

OpenGLRenderEngine::OpenGLRenderEngine(Registry* registry)
    : RenderEngineBase(registry), m_registry(registry), m_texMinFilter(kEngineDefaultMinFilter), m_captureFormat(GLBackend::PixelFormatRgb()),
      m_preprocess(std::make_unique<OpenGLPreprocessVisitor>(registry)) {
    m_preprocess->SetRenderEngine(this);
    if (registry)
        registry->GetSetting("config/interface/hideDriverWarnings", m_hideDriverWarnings);
    ApplySettings();
}

OpenGLRenderEngine::~OpenGLRenderEngine() {
    Release();
}

bool OpenGLRenderEngine::Initialize(uintptr_t window, int width, int height) {
    Registry* registry = GetRegistry();
    if (m_context)
        Release();
    registry->SetSystemInformationText(registry->GetSystemInformationText() + "Graphics:\r\n==========\r\n");
    if (!CreateContext(window, width, height))
        return false;

    m_backend = std::make_unique<GLBackend>();
    std::string error;
    if (!m_backend->LoadEntryPoints(error)) {
        registry->LogError("Could not load the OpenGL entry points: " + error);
        Release();
        return false;
    }
    ReportOpenGLInfo();
    if (!CheckDriver()) {
        Release();
        return false;
    }
    registry->GetSystemProperties().antiAliased = m_antiAliasing;
    if (m_context->HasSwapControl())
        m_context->SetSwapInterval(0);
    m_backend->SetInitialState(width, height, m_antiAliasing);
    m_textureTable = std::make_shared<SharedTextureTable>(m_backend.get());
    m_fontTable = std::make_unique<TextFontTable>();
    m_renderVisitor = std::make_unique<OpenGLRenderVisitor>(registry);
    m_renderVisitor->SetRenderEngine(this);
    m_ready = true;
    ApplySettings();
    return true;
}

bool OpenGLRenderEngine::CreateContext(uintptr_t window, int width, int height) {
    Registry* registry = GetRegistry();
    SystemProperties& properties = registry->GetSystemProperties();
    GLContextRequest request;
    bool anyKey = false;
    for (const char* key : kEngineContextKeys)
        anyKey = anyKey || registry->FindValue(key) != nullptr;
    if (anyKey) {
        bool coreProfile = false;
        registry->GetSetting("config/rendering/openGL/majorVersion", request.majorVersion);
        registry->GetSetting("config/rendering/openGL/minorVersion", request.minorVersion);
        registry->GetSetting("config/rendering/openGL/debugContext", request.debug);
        registry->GetSetting("config/rendering/openGL/forwardContext", request.forwardCompatible);
        registry->GetSetting("config/rendering/openGL/coreProfile", coreProfile);
        request.explicitVersion = true;
        // The engine draws with the fixed-function calls, which only the compatibility profile keeps.
        if (coreProfile)
            registry->Log("A core-profile OpenGL context is not supported; using the compatibility profile.");
        // A forward-compatible context drops the same calls.
        request.forwardCompatible = false;
    }

    GLContext::Failure failure = GLContext::Failure::Ok;
    if (m_antiAliasing) {
        request.samples = std::max(m_samplesPerPixel, 1);
        bool toldFewer = false;
        for (;;) {
            m_context = GLContext::Create(request, window, width, height, nullptr, failure);
            if (m_context || failure != GLContext::Failure::NoFormat || request.samples <= 1)
                break;
            if (!toldFewer) {
                registry->LogInfo("Unable to enable multisampling with " + std::to_string(m_samplesPerPixel) +
                                  " samples per pixel");
                toldFewer = true;
            }
            --request.samples;
        }
        if (m_context) {
            registry->LogInfo("Enabling multisampling with " + std::to_string(m_context->GetFormat().samples) +
                              " samples per pixel");
        } else if (failure == GLContext::Failure::NoFormat) {
            registry->Log("Cannot choose pixel format descriptor for antialiasing");
            registry->Log("Cannot initialize antialiasing, switching to non-antialiasing mode.");
            m_antiAliasing = false;
        }
    }
    if (!m_context && failure != GLContext::Failure::NoDisplay) {
        request.samples = 0;
        m_context = GLContext::Create(request, window, width, height, nullptr, failure);
        if (!m_context && failure == GLContext::Failure::NoFormat) {
            // A smaller format before giving up, as a server without 24-bit depth may still draw.
            GLContextRequest smaller = request;
            smaller.colorBits = 15;
            smaller.depthBits = 16;
            m_context = GLContext::Create(smaller, window, width, height, nullptr, failure);
        }
    }
    if (!m_context) {
        switch (failure) {
        case GLContext::Failure::NoDisplay:
            registry->LogError("Could not open the X display for OpenGL");
            break;
        case GLContext::Failure::NoFormat:
            properties.hardwareAccelerated = false;
            registry->LogError("Could not choose pixelformat");
            break;
        case GLContext::Failure::NoSurface:
            registry->LogError("Could not set pixelformat");
            break;
        default:
            registry->LogError("Could not create OpenGL render context");
            break;
        }
        return false;
    }
    const GLSurfaceFormat& format = m_context->GetFormat();
    properties.hardwareAccelerated = format.accelerated;
    if (!format.accelerated)
        registry->LogWarning("Performance warning: No hardware acceleration! ");
    properties.colorDepth = format.colorBits;
    std::ostringstream text;
    text << "PixelFormat\r\n\tColorBits: " << format.colorBits << ", DepthBits: " << format.depthBits
         << ", StencilBits: " << format.stencilBits << "\r\n"
         << "\tAlphaBits: " << format.alphaBits << ", AccumBits: " << format.accumBits
         << ", AuxBuffers: " << format.auxBuffers << "\r\n";
    registry->SetSystemInformationText(registry->GetSystemInformationText() + text.str());
    if (m_antiAliasing && format.samples == 0)
        m_antiAliasing = false;
    return true;
}

void OpenGLRenderEngine::ReportOpenGLInfo() {
    Registry* registry = GetRegistry();
    GLInfoFacts facts;
    std::string report = BuildOpenGLInfoReport(m_context->GetPlatformExtensions(), facts);
    SystemProperties& properties = registry->GetSystemProperties();
    if (const std::optional<int> gpus = m_context->CountAssociatedGpus()) {
        properties.gpuCount = *gpus;
        report = GpuCountReport(*gpus) + report;
    }
    registry->SetSystemInformationText(registry->GetSystemInformationText() + report);
    // A software rasteriser offers ordinary visuals; its name is what gives it away.
    if (properties.hardwareAccelerated && IsSoftwareRenderer(facts.renderer)) {
        properties.hardwareAccelerated = false;
        registry->LogWarning("Performance warning: No hardware acceleration! ");
    }
    properties.openGLRenderer = facts.renderer;
    properties.openGLVendor = facts.vendor;
    properties.openGLVendorCode = facts.vendorCode;
    properties.openGLVersion = facts.version;
    properties.openGLExtensions = facts.extensions;
    properties.shaderSupport = true;
    properties.glslVersion = facts.shadingLanguageVersion;
    properties.maxTextureSize = static_cast<unsigned int>(std::max(facts.maxTextureSize, 0));
    properties.textureUnits = facts.maxTextureUnits;
    if (m_maxTextureSize < 0 || m_maxTextureSize > facts.maxTextureSize)
        m_maxTextureSize = facts.maxTextureSize;
    if (m_maxTextureUnits < 0 || m_maxTextureUnits > facts.maxTextureUnits)
        m_maxTextureUnits = facts.maxTextureUnits;
    if (m_maxCombinedTextureImageUnits < 0 || m_maxCombinedTextureImageUnits > facts.maxCombinedTextureImageUnits)
        m_maxCombinedTextureImageUnits = std::max(facts.maxCombinedTextureImageUnits, m_maxTextureUnits);
    if (m_maxTextureCoords < 0 || m_maxTextureCoords > facts.maxTextureCoords)
        m_maxTextureCoords = std::max(facts.maxTextureCoords, m_maxTextureUnits);
}

bool OpenGLRenderEngine::CheckDriver() {
    Registry* registry = GetRegistry();
    const GLBackend::ApiFacts facts = m_backend->GetFacts();
    const SystemProperties& properties = registry->GetSystemProperties();
    DriverCheckInput input;
    input.glMajor = facts.major;
    input.glMinor = facts.minor;
    input.framebufferObject = facts.framebufferObject;
    input.vertexArrayObject = facts.vertexArrayObject;
    input.ageDays = properties.GetDriverAgeInDays();
    input.hideWarnings = m_hideDriverWarnings;
    input.vendorCode = properties.openGLVendorCode;
    input.manufacturer = properties.adapterManufacturer;
    input.productName = properties.adapterName.empty() ? properties.openGLRenderer : properties.adapterName;
    input.operatingSystem = properties.operatingSystem;
    const DriverCheckResult result = CheckGraphicsDriver(input);
    if (!result.warn) {
        registry->LogInfo(result.infoLine);
        return true;
    }
    // Without the toolkit (a program of its own, no display) the warning is a log line.
    bool doNotShowAgain = false;
    const auto open = [](const std::string& url) { NavigateToUrl(url, "_blank"); };
    if (!platform::ShowDriverWarning(nullptr, result.message, result.downloadUrl, result.information, open,
                                     doNotShowAgain))
        registry->LogWarning(result.message);
    if (doNotShowAgain) {
        // The engine's own flag stays as it is until the next start.
        registry->SetSetting("config/interface/hideDriverWarnings", true);
        if (!registry->GetConfigFile().empty() && !registry->WriteOptionsFile())
            registry->LogWarning("Unable to save the settings file");
    }
    if (result.requirementsMet)
        return true;
    registry->LogError("Kelvra Player will now close.");
    if (platform::IsUiInitialized())
        platform::ShowMessageBox("Kelvra Player will now close.", "Kelvra Player Error", true);
    return false;
}

bool OpenGLRenderEngine::Release() {
    m_textureTable.reset();
    m_fontTable.reset();
    if (m_context) {
        // Names of the backend and the capture target belong to this context: free them while it is current.
        m_context->MakeCurrent();
        m_captureTarget.reset();
        m_captureMultisample.reset();
        m_overlay.reset();
        m_renderVisitor.reset();
        m_backend.reset();
        GLContext::ReleaseCurrent();
        m_context.reset();
    }
    m_renderVisitor.reset();
    m_backend.reset();
    m_captureTarget.reset();
    m_captureMultisample.reset();
    m_overlay.reset();
    m_ready = false;
    return true;
}

void OpenGLRenderEngine::ResetCaches() {
    ClearQueue();
    m_preprocess->ResetCaches();
    if (m_ready)
        m_backend->ResetState();
    if (AudioEngineBase* audio = GetExistingAudioEngine())
        audio->ClearSounds();
}

void OpenGLRenderEngine::MakeCurrent() {
    if (!m_context)
        return;
    std::lock_guard<std::mutex> lock(OpenGLContextMutex());
    m_context->MakeCurrent();
}

void OpenGLRenderEngine::SwapBuffers() {
    if (!m_context)
        return;
    std::lock_guard<std::mutex> lock(OpenGLContextMutex());
    m_context->SwapBuffers();
}

void OpenGLRenderEngine::Resize(int width, int height) {
    if (width <= 0 || height <= 0 || !m_ready)
        return;
    if (m_context->MakeCurrent())
        m_backend->SetViewport(0, 0, width, height);
}

void OpenGLRenderEngine::SetSmallObjectPixelThreshold(int pixels) {
    m_preprocess->SetSmallObjectPixelThreshold(pixels);
}

int OpenGLRenderEngine::GetSmallObjectPixelThreshold() {
    return m_preprocess->GetSmallObjectPixelThreshold();
}

void OpenGLRenderEngine::ApplySettings() {
    Registry* registry = GetRegistry();
    if (!registry)
        return;
    registry->GetSetting("config/rendering/maxTextureSize", m_maxTextureSize);
    registry->GetSetting("config/rendering/maxTextureUnits", m_maxTextureUnits);
    registry->GetSetting("config/rendering/openGL/textureCompression", m_textureCompression);
    registry->GetSetting("config/rendering/openGL/antiAliasing", m_antiAliasing);
    registry->GetSetting("config/rendering/openGL/antiAliasingSamplePerPixel", m_samplesPerPixel);
    registry->GetSetting("config/rendering/openGL/anisotropicFiltering", m_anisotropicFiltering);
    registry->GetSetting("config/rendering/openGL/useSGISGenerateMipmap", m_hardwareMipmapGeneration);
    registry->GetSetting("config/rendering/openGL/textResolution", m_textResolution);
    registry->GetSetting("config/rendering/vSync", m_vSync);
    int filter = -1;
    if (registry->GetSetting("config/rendering/openGL/texMinFilter", filter) && filter >= 0 &&
        filter < static_cast<int>(std::size(kEngineMinFilters)))
        m_texMinFilter = kEngineMinFilters[filter];
    if (m_ready) {
        const int32_t maxSize = m_backend->GetMaxTextureSize();
        if (m_maxTextureSize <= 0 || m_maxTextureSize > maxSize)
            m_maxTextureSize = maxSize;
        const int32_t maxUnits = m_backend->GetMaxTextureUnits();
        if (m_maxTextureUnits < 0 || m_maxTextureUnits > maxUnits)
            m_maxTextureUnits = maxUnits;
        ApplySwapInterval();
    }
    m_preprocess->ReadSettings();
    if (m_renderVisitor)
        m_renderVisitor->ApplySettings();
    if (AudioEngineBase* audio = GetExistingAudioEngine())
        audio->ApplySettings();
}

void OpenGLRenderEngine::ReleasePreprocessState() {
    ClearQueue();
    m_preprocess->ResetCaches();
}

void OpenGLRenderEngine::ApplySwapInterval() {
    if (!m_context->HasSwapControl())
        return;
    m_context->SetSwapInterval(!m_vSync ? 0 : (m_context->HasAdaptiveSwap() ? -1 : 1));
}

void OpenGLRenderEngine::QueueFront(OpenGLRenderScene* scene) {
    if (!scene)
        return;
    scene->SetQueued(true);
    m_queue.push_front(scene);
}

void OpenGLRenderEngine::QueueBack(OpenGLRenderScene* scene) {
    if (!scene)
        return;
    scene->SetQueued(true);
    m_queue.push_back(scene);
}

void OpenGLRenderEngine::RemoveLastQueued() {
    if (m_queue.empty())
        return;
    m_queue.back()->SetQueued(false);
    m_queue.pop_back();
}

void OpenGLRenderEngine::ClearQueue() {
    for (OpenGLRenderScene* scene : m_queue)
        scene->SetQueued(false);
    m_queue.clear();
}

RenderBackend* OpenGLRenderEngine::GetBackend() {
    return m_backend.get();
}

void OpenGLRenderEngine::BeginFrame() {
    if (!m_ready)
        return;
    // The buffers freed now may be the ones the held arrays point at.
    m_renderVisitor->ReleaseHeldArrays();
    m_backend->BeginFrame();
    RenderStatistics& statistics = GetStatistics();
    statistics.trianglesRendered = 0;
    statistics.trianglesShown = 0;
    statistics.linesRendered = 0;
    statistics.pointsRendered = 0;
    statistics.shapesVisited = 0;
    statistics.groupsVisited = 0;
    statistics.activeTextures.clear();
    statistics.textureUses = 0;
    statistics.texturesUploaded = 0;
    statistics.textureBytesUploaded = 0;
    if (m_sRGBWanted != m_sRGBActive) {
        if (m_sRGBWanted) {
            m_sRGBActive = m_backend->SwitchSRGB(true);
            if (!m_sRGBActive)
                m_sRGBWanted = false;
        } else {
            m_sRGBActive = m_backend->SwitchSRGB(false);
        }
        SetTextureFormatsSRGB(m_sRGBActive);
    }
    m_backend->SetSeparateSpecular(m_separateSpecularColor);
    SceneBase* scene = GetRegistry()->GetCurrentScene();
    if (m_capturing && scene)
        scene->SetViewportSize(m_captureWidth, m_captureHeight);
    // The previous frame's drawing emptied the queue; the walk queues this frame's scenes behind anything
    // queued by hand since.
    m_preprocess->PreprocessFrame();
    if (AudioEngineBase* audio = GetExistingAudioEngine()) {
        audio->UpdateSounds();
        audio->Commit();
    }
}

template <class Target> void OpenGLRenderEngine::DrawQueue(Target* target) {
    while (!m_queue.empty()) {
        OpenGLRenderScene* scene = m_queue.front();
        m_queue.pop_front();
        if (target)
            target->Bind();
        // Whatever drew between scenes may have changed the materials.
        m_renderVisitor->GetState().ForgetMaterials();
        scene->Render(*m_backend, *m_renderVisitor);
        m_renderVisitor->ReleaseHeldArrays();
        if (target)
            target->Unbind();
        m_drawn.push_back(scene);
    }
    for (OpenGLRenderScene* scene : m_drawn)
        scene->SetQueued(false);
    m_drawn.clear();
}

void OpenGLRenderEngine::RenderFrame() {
    if (!m_ready)
        return;
    SceneBase* scene = GetRegistry()->GetCurrentScene();
    const Vec3<float> clear = scene ? scene->GetClearColor() : Vec3<float>{};
    m_backend->Clear(clear.x, clear.y, clear.z);
    if (!m_capturing) {
        DrawQueue<GLRenderTarget>(nullptr);
        if (GetStatistics().enabled)
            DrawStatistics();
        m_backend->EndFrame();
        return;
    }
    if (!m_captureTarget && !m_captureMultisample) {
        if (m_antiAliasing && m_samplesPerPixel > 1) {
            auto multisample = std::make_unique<GLMultisampleTarget>(m_samplesPerPixel);
            if (multisample->Init(m_captureWidth, m_captureHeight))
                m_captureMultisample = std::move(multisample);
        }
        if (!m_captureMultisample) {
            auto target = std::make_unique<GLRenderTarget>();
            if (!target->Init(m_captureWidth, m_captureHeight, kTargetRgba, false))
                return;
            m_captureTarget = std::move(target);
        }
        m_captureWidth = m_captureMultisample ? m_captureMultisample->GetWidth() : m_captureTarget->GetWidth();
        m_captureHeight = m_captureMultisample ? m_captureMultisample->GetHeight() : m_captureTarget->GetHeight();
    }
    if (m_captureMultisample) {
        DrawQueue(m_captureMultisample.get());
        m_capturedPixels = m_captureMultisample->ReadPixels(m_captureFormat);
    } else {
        DrawQueue(m_captureTarget.get());
        m_capturedPixels = m_captureTarget->ReadPixels(m_captureFormat);
    }
    if (!m_capturedPixels) {
        GetRegistry()->LogWarning("Failed to record image, check recording settings!");
        return;
    }
    m_backend->ShowPixels(m_capturedPixels.get(), m_captureWidth, m_captureHeight, m_captureFormat);
    m_backend->EndFrame();
}

void OpenGLRenderEngine::DrawStatistics() {
    RenderStatistics& statistics = GetStatistics();
    if (!m_overlay)
        m_overlay = std::make_unique<GLStatisticsOverlay>();
    const std::string fileName = FindFontFileName("Arial");
    if (!m_overlay->EnsureFont(fileName, GetFontFolders())) {
        GetRegistry()->LogWarning("Unable to find font \"" + fileName + "\".. Statistics disabled");
        statistics.enabled = false;
        return;
    }
    // The main window's measure when it has one; without a window (offscreen) the engine measures alike:
    // one frame's time swings widely, so the mean over a second.
    m_statisticsInterval += GetRegistry()->GetFrameTime();
    ++m_statisticsFrames;
    if (statistics.frameRate > 0.0f) {
        m_statisticsRate = statistics.frameRate;
    } else if (m_statisticsInterval > 1.0f || m_statisticsRate == 0.0f) {
        m_statisticsRate = m_statisticsInterval > 0.0f ? static_cast<float>(m_statisticsFrames) / m_statisticsInterval : 0.0f;
        if (m_statisticsInterval > 1.0f) {
            m_statisticsInterval = 0.0f;
            m_statisticsFrames = 0;
        }
    }
    m_overlay->Draw(BuildStatisticsLines(statistics, GetTextureResidency(), m_statisticsRate, DescribeVideoMemory()));
}

void OpenGLRenderEngine::SetCapture(bool on, int width, int height) {
    m_captureWidth = width;
    m_captureHeight = height;
    const bool wasCapturing = m_capturing;
    m_capturing = on;
    if (!on && wasCapturing && m_capturedPixels) {
        m_capturedPixels.reset();
        if (m_ready) {
            const std::array<int32_t, 4> viewport = m_backend->GetViewport();
            if (SceneBase* scene = GetRegistry()->GetCurrentScene())
                scene->SetViewportSize(viewport[2], viewport[3]);
        }
        m_captureTarget.reset();
        m_captureMultisample.reset();
    }
}

const uint8_t* OpenGLRenderEngine::GetCapturedFrame(int& width, int& height) {
    width = m_captureWidth;
    height = m_captureHeight;
    return m_capturedPixels.get();
}

void OpenGLRenderEngine::GetCaptureSize(int& width, int& height) const {
    width = m_captureWidth;
    height = m_captureHeight;
}

int OpenGLRenderEngine::GetFreeVertexBufferMemory() {
    return m_ready ? m_backend->GetFreeMemory(GLBackend::MemoryPool::Buffer) : -1;
}

int OpenGLRenderEngine::GetFreeTextureMemory() {
    return m_ready ? m_backend->GetFreeMemory(GLBackend::MemoryPool::Texture) : -1;
}

int OpenGLRenderEngine::GetFreeRenderbufferMemory() {
    return m_ready ? m_backend->GetFreeMemory(GLBackend::MemoryPool::Renderbuffer) : -1;
}

std::string OpenGLRenderEngine::DescribeVideoMemory() const {
    return m_ready ? m_backend->DescribeVideoMemory() : std::string("Texture free memory (mb): unknown");
}

void OpenGLRenderEngine::UpdateCaches() {
    if (!m_ready)
        return;
    SceneManagerBase* manager = GetRegistry()->GetSceneManager();
    RootNode* root = manager ? manager->GetCurrentRoot() : nullptr;
    if (!root && GetRegistry()->GetCurrentScene())
        root = dynamic_cast<RootNode*>(GetRegistry()->GetCurrentScene()->GetOwnerNode());
    if (!root || root->GetChildren().GetCount() == 0)
        return;
    MakeCurrent();
    OpenGLCacheVisitor builder(GetRegistry());
    builder.SetRenderEngine(this);
    const MFGenericNode& children = root->GetChildren();
    for (uint64_t i = 0; i < children.GetCount(); ++i)
        if (NodeBase* child = children.GetNode(i))
            builder.Enqueue(child);
}

void OpenGLRenderEngine::BuildCaches(NodeBase* node) {
    if (!m_ready || !node)
        return;
    MakeCurrent();
    OpenGLCacheVisitor builder(GetRegistry());
    builder.SetRenderEngine(this);
    builder.BuildLoaded(*node);
}

int32_t OpenGLRenderEngine::GetMaxCubeMapTextureSize() const {
    return m_ready && m_backend ? m_backend->GetMaxCubeMapTextureSize() : 0;
}

int32_t OpenGLRenderEngine::ClampTextureSize(int32_t size) const {
    return m_maxTextureSize >= 0 ? std::min(size, m_maxTextureSize) : size;
}

size_t OpenGLRenderEngine::UploadTextureImage(const uint8_t* pixels, int32_t width, int32_t height,
                                              int32_t& formatCode, int32_t levels, uint32_t target,
                                              int32_t allowedWidth, int32_t allowedHeight, bool compress,
                                              bool mipmaps, int32_t requestedCode, int32_t border) {
    TextureUploadContext context;
    context.registry = GetRegistry();
    context.hardwareMipmapGeneration = m_hardwareMipmapGeneration;
    context.vendorCode = GetRegistry()->GetSystemProperties().openGLVendorCode;
    return CountUpload(core::UploadTextureImage(context, pixels, width, height, formatCode, levels, target,
                                                allowedWidth, allowedHeight, compress, mipmaps, requestedCode, border));
}

size_t OpenGLRenderEngine::UploadTextureImage3D(const uint8_t* pixels, int32_t width, int32_t height, int32_t depth,
                                                int32_t& formatCode, int32_t levels, int32_t allowedWidth,
                                                int32_t allowedHeight, int32_t allowedDepth, bool compress,
                                                bool mipmaps, int32_t requestedCode, int32_t border) {
    TextureUploadContext context;
    context.registry = GetRegistry();
    context.hardwareMipmapGeneration = m_hardwareMipmapGeneration;
    context.vendorCode = GetRegistry()->GetSystemProperties().openGLVendorCode;
    return CountUpload(core::UploadTextureImage3D(context, pixels, width, height, depth, formatCode, levels,
                                                  allowedWidth, allowedHeight, allowedDepth, compress, mipmaps,
                                                  requestedCode, border));
}

size_t OpenGLRenderEngine::CountUpload(size_t bytes) {
    RenderStatistics& statistics = GetStatistics();
    if (statistics.enabled && bytes > 0) {
        ++statistics.texturesUploaded;
        statistics.textureBytesUploaded += bytes;
    }
    return bytes;
}

TextureResidency OpenGLRenderEngine::GetTextureResidency() const {
    TextureResidency residency;
    if (!m_ready)
        return residency;
    const RenderStatistics& statistics = GetStatistics();
    const std::vector<uint32_t> all = m_textureTable ? m_textureTable->GetNames() : std::vector<uint32_t>();
    const std::vector<uint32_t> active(statistics.activeTextures.begin(), statistics.activeTextures.end());
    residency.all = static_cast<uint32_t>(all.size());
    residency.residentOfAll = m_backend->CountResidentTextures(all);
    residency.active = static_cast<uint32_t>(active.size());
    residency.residentOfActive = m_backend->CountResidentTextures(active);
    residency.uses = static_cast<uint32_t>(std::max(statistics.textureUses, 0));
    return residency;
}

ModuleBase* CreateRenderEngine(Registry* registry) {
    return new OpenGLRenderEngine(registry);
}

} // namespace core
