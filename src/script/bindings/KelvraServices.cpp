#include "script/bindings/KelvraServices.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <iterator>
#include <spawn.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "core/fields/FieldCodes.h"
#include "core/math/Quaternion.h"
#include "core/math/Rotation4.h"
#include "core/math/Vec3.h"
#include "core/module/ContentHandlerBase.h"
#include "core/module/ModelExporterBase.h"
#include "core/module/ModuleBase.h"
#include "core/module/RayIntersectorBase.h"
#include "core/module/RenderEngineBase.h"
#include "core/module/SPtr.h"
#include "core/node/NodeBase.h"
#include "core/scene/AvatarBase.h"
#include "core/scene/RootContext.h"
#include "core/scene/RootNode.h"
#include "core/scene/SceneBase.h"
#include "core/scene/SceneManagerBase.h"
#include "runtime/Avatar.h"
#include "script/bindings/ScriptFilePaths.h"
#include "services/Registry.h"
#include "services/settings/RegistryValue.h"
#include "services/sysinfo/SystemProbes.h"
#include "services/sysinfo/SystemProperties.h"
#include "services/text/TextHelpers.h"

extern char** environ;

namespace core {

namespace {

// The own interpreter's methods; V8 offers the first 46 of them.
const char* const kKelvraMethods[] = {
    "alignView",       "avatarOrientation", "avatarPosition",  "avatarNavigation",
    "avatarTransition", "clientId",         "collision",       "collisionPoint",       "currentPhysicalMemoryUsage",
    "debug",           "desktopWidth",      "desktopHeight",   "dropSensorDisablesDropFiles",
    "freeCache",       "fullScreen",        "getConfigValue",
    "getFarClip",      "getNavigationMode", "getNearClip",     "getProperty",
    "getSceneProperty", "getTime",          "gravity",         "headlight",
    "isMaster",        "isPanorama",        "loadCursor",      "maxFPS",          "numberOfConnectedSlaves",
    "preprocess",      "resetView",         "saveWorld",       "scriptEngine",
    "setActiveScene",  "setCursor",         "setFramerate",    "setNavigationMode", "setProperty",
    "setRenderingMode", "setSceneProperty", "showConsole",     "showCursor",
    "shutdown",        "warning",           "windowHeight",    "windowWidth",
    "forceCrash",      "windowWith",        "executeFile1",    "executeFile2",    "getSystemTime"};
constexpr size_t kV8KelvraMethodCount = 46;

// The names V8's getProperty answers.
const std::string kV8PropertyNames[] = {
    "Shading",          "MaxTextureSize",   "TextureUnits",         "AntiAliased",
    "ColorDepth",       "TextureMemory",    "ShaderSupport",        "ProcessorName",
    "ProcessorSpeed",   "NumProcessors",    "PhysicalMemory",       "OperatingSystem",
    "GPUVendor",        "GPUDescription",   "GPUDriverVersion",     "GPUDriverDate",
    "OpenGLVersion",    "GLSLVersion",      "OpenGLExtensions",     "GPUFreeVBOMemory",
    "GPUFreeTextureMemory", "GPUFreeRenderBufferMemory", "SystemInfo", "SmallObjectPixelThreshold"};

// Parts of settings paths that may name something private: credentials, addresses, the user's files.
const char* const kKelvraPrivateSettingWords[] = {"pass",  "secret",  "token", "credential", "cookie",
                                                  "auth",  "proxy",   "licen", "serial",     "user",
                                                  "account", "login", "mail",  "recent",     "history",
                                                  "key",   "folder",  "path",  "file",       "dir"};

// A world names at most this many cursor files; each is an image the window keeps while it lives.
constexpr size_t kKelvraMaxCursorFiles = 64;
// The highest frame rate a world may ask for.
constexpr uint32_t kKelvraMaxFrameRate = 1000;

constexpr const char* kKelvraPixelThresholdSetting = "config/rendering/openGL/smallObjectPixelThreshold";

// The avatar's own pose: offsets from the bound viewpoint for the browser's avatars, which is what a
// transition's target means too; the world pose for any other kind.
void KelvraAvatarPose(const AvatarBase& avatar, Vec3<float>& position, Quaternion<float>& orientation) {
    if (const auto* own = dynamic_cast<const Avatar*>(&avatar)) {
        position = own->GetPosition();
        orientation = own->GetOrientation();
        return;
    }
    Rotation4<float> rotation;
    avatar.GetWorldPosition(position, rotation);
    orientation = Quaternion<float>(rotation);
}

} // namespace

KelvraResult KelvraResult::Of(bool value) {
    KelvraResult result;
    result.kind = Boolean;
    result.boolean = value;
    return result;
}

KelvraResult KelvraResult::OfInteger(int64_t value) {
    KelvraResult result;
    result.kind = Integer;
    result.number = static_cast<double>(value);
    return result;
}

KelvraResult KelvraResult::OfNumber(double value) {
    KelvraResult result;
    result.kind = Number;
    result.number = value;
    return result;
}

KelvraResult KelvraResult::Of(const std::string& value) {
    KelvraResult result;
    result.kind = String;
    result.text = value;
    return result;
}

KelvraResult KelvraResult::Of(const Vec3<float>& value) {
    KelvraResult result;
    result.kind = Vector;
    result.components[0] = value.x;
    result.components[1] = value.y;
    result.components[2] = value.z;
    return result;
}

KelvraResult KelvraResult::Of(const Rotation4<float>& value) {
    KelvraResult result;
    result.kind = Rotation;
    result.components[0] = value.x;
    result.components[1] = value.y;
    result.components[2] = value.z;
    result.components[3] = value.angle;
    return result;
}

KelvraServices::KelvraServices(NodeBase* scriptNode, Dialect dialect, std::function<void(const std::string&)> warn)
    : m_node(scriptNode), m_dialect(dialect), m_warn(std::move(warn)) {}

const char* const* KelvraServices::MethodNames(Dialect dialect, size_t& count) {
    count = dialect == Dialect::V8 ? kV8KelvraMethodCount : std::size(kKelvraMethods);
    return kKelvraMethods;
}

bool KelvraServices::HasMethod(Dialect dialect, const std::string& name) {
    size_t count = 0;
    const char* const* names = MethodNames(dialect, count);
    for (size_t i = 0; i < count; ++i)
        if (name == names[i])
            return true;
    return false;
}

bool KelvraServices::IsReadableSetting(const std::string& path) {
    if (path.rfind("config/", 0) != 0)
        return false;
    const std::string lower = ToLower(path);
    for (const char* word : kKelvraPrivateSettingWords)
        if (lower.find(word) != std::string::npos)
            return false;
    return true;
}

Registry* KelvraServices::_Registry() const {
    return m_node ? Registry::From(m_node->GetBrowserContext()) : nullptr;
}

SceneBase* KelvraServices::_Scene(const KelvraArguments& arguments, size_t index) const {
    Registry* registry = _Registry();
    SceneBase* scene = registry ? registry->GetNavigationScene() : nullptr;
    if (NodeBase* node = arguments.Node(index))
        if (SceneBase* own = node->GetScene())
            scene = own;
    return scene;
}

AvatarBase* KelvraServices::_Avatar(const KelvraArguments& arguments, size_t index) const {
    Registry* registry = _Registry();
    SceneManagerBase* manager = registry ? registry->GetSceneManager() : nullptr;
    RootNode* root = manager ? manager->GetCurrentRoot() : nullptr;
    AvatarBase* avatar = root ? root->GetAvatar() : nullptr;
    if (NodeBase* node = arguments.Node(index))
        if (SceneBase* scene = node->GetScene())
            if (AvatarBase* own = scene->GetAvatar())
                avatar = own;
    return avatar;
}

KelvraResult KelvraServices::_LoadCursor(const KelvraArguments& arguments) {
    if (!arguments.Count())
        return KelvraResult();
    const std::string location = arguments.Text(0);
    RootContext* context = m_node ? m_node->GetRootContext(false) : nullptr;
    if (!context)
        return KelvraResult();
    std::vector<std::string>& files = context->GetCursorFiles();
    const ScriptFilePath path = ResolveScriptPath(ScriptWorldUrl(m_node), location);
    if (path.kind != ScriptFilePath::Local) {
        m_warn("Kelvra.loadCursor() reads cursor files only inside the world's folder: " + location);
        return KelvraResult();
    }
    if (files.size() >= kKelvraMaxCursorFiles) {
        m_warn("Kelvra.loadCursor(): a world may name at most " + std::to_string(kKelvraMaxCursorFiles) +
                            " cursor files");
        return KelvraResult::OfInteger(static_cast<int64_t>(files.size()));
    }
    std::string file = path.folder;
    for (size_t i = 0; i < path.segments.size(); ++i)
        file += (i ? "/" : "") + path.segments[i];
    files.push_back(file);
    _Request(Registry::kRequestLoadCursorFiles);
    return KelvraResult::OfInteger(static_cast<int64_t>(files.size()));
}

void KelvraServices::_Request(uint32_t request) {
    if (Registry* registry = _Registry()) {
        registry->pendingRequests |= request;
        registry->UiUpdateFlag() = true;
    }
}

KelvraResult KelvraServices::_Switch(const std::string& name, const KelvraArguments& arguments) {
    if (arguments.Count() == 0)
        return KelvraResult();
    const bool on = arguments.Truth(0);
    auto* avatar = dynamic_cast<Avatar*>(_Avatar(arguments, 1));
    if (!avatar)
        return KelvraResult();
    if (name == "collision")
        avatar->collisionOn = on;
    else if (name == "gravity")
        avatar->gravityOn = on;
    else
        avatar->headlight = on;
    // V8's gravity switch leaves the window as it is.
    Registry* registry = _Registry();
    if (registry && !(m_dialect == Dialect::V8 && name == "gravity"))
        registry->UiUpdateFlag() = true;
    return KelvraResult();
}

KelvraResult KelvraServices::_GetProperty(const std::string& key) {
    Registry* registry = _Registry();
    static const SystemProperties kNoSystem;
    const SystemProperties& system = registry ? registry->GetSystemProperties() : kNoSystem;
    RenderEngineBase* engine = registry ? registry->GetMainRenderEngine() : nullptr;
    auto text = [](const std::string& value) { return KelvraResult::Of(value); };
    auto integer = [](int64_t value) { return KelvraResult::OfInteger(value); };
    auto real = [](float value) { return KelvraResult::OfNumber(static_cast<double>(value)); };
    if (key == "Shading")
        return text(system.shading);
    if (key == "MaxTextureSize")
        return text(std::to_string(system.maxTextureSize) + "x" + std::to_string(system.maxTextureSize));
    if (key == "TextureUnits")
        return integer(system.textureUnits);
    if (key == "AntiAliased")
        return KelvraResult::Of(system.antiAliased);
    if (key == "ColorDepth")
        return integer(system.colorDepth);
    if (key == "TextureMemory")
        return real(system.textureMemoryMB);
    if (key == "ShaderSupport")
        return KelvraResult::Of(system.shaderSupport);
    if (key == "ProcessorName")
        return text(system.processorName);
    if (key == "ProcessorSpeed")
        return real(system.processorSpeedGHz);
    if (key == "NumProcessors")
        return integer(system.logicalProcessors);
    if (key == "NumTouchPoints")
        return integer(system.touchPoints);
    if (key == "PhysicalMemory")
        return real(system.physicalMemoryMB);
    if (key == "OperatingSystem")
        return text(system.operatingSystem);
    if (key == "GPUVendor")
        return text(system.gpuVendor);
    if (key == "GPUDescription")
        return text(system.gpuDescription);
    if (key == "GPUDriverVersion")
        return text(system.gpuDriverVersion);
    if (key == "GPUDriverDate")
        return text(system.gpuDriverDate);
    if (key == "OpenGLVersion")
        return text(system.openGLVersion);
    if (key == "GLSLVersion")
        return text(system.glslVersion);
    if (key == "OpenGLExtensions")
        return text(system.openGLExtensions);
    if (key == "GPUFreeVBOMemory")
        return integer(engine ? engine->GetFreeVertexBufferMemory() / 1024 : 0);
    if (key == "GPUFreeTextureMemory")
        return integer(engine ? engine->GetFreeTextureMemory() / 1024 : 0);
    if (key == "GPUFreeRenderBufferMemory")
        return integer(engine ? engine->GetFreeRenderbufferMemory() / 1024 : 0);
    if (key == "ScreenDPI")
        return integer(system.screenDpi);
    if (key == "ScreenHeight")
        return integer(system.screenHeight);
    if (key == "ScreenWidth")
        return integer(system.screenWidth);
    if (key == "SystemInfo")
        return text(registry ? registry->GetSystemInformationText() : std::string());
    if (key == "SmallObjectPixelThreshold") {
        int threshold = 0;
        if (registry)
            registry->GetSetting(kKelvraPixelThresholdSetting, threshold);
        return integer(threshold);
    }
    if (key == "WindowsExperienceIndexBaseScore")
        return real(system.baseScore);
    if (key == "WindowsExperienceIndexMemoryScore")
        return real(system.memoryScore);
    if (key == "WindowsExperienceIndexCPUScore")
        return real(system.processorScore);
    if (key == "WindowsExperienceIndexDiskScore")
        return real(system.diskScore);
    if (key == "WindowsExperienceIndexGPU3DScore")
        return real(system.graphics3DScore);
    if (key == "WindowsExperienceIndexGPU2DScore")
        return real(system.graphics2DScore);
    return text("unknown property");
}

KelvraResult KelvraServices::_GetConfigValue(const std::string& path) {
    Registry* registry = _Registry();
    if (!registry || !IsReadableSetting(path))
        return KelvraResult();
    const RegistryValueBase* value = registry->FindValue(path);
    if (!value)
        return KelvraResult();
    switch (value->GetType()) {
    case kRegistryBool:
        return KelvraResult::Of(static_cast<const RegistryValue<bool>*>(value)->GetValue());
    case kRegistryInt:
        return KelvraResult::OfInteger(static_cast<const RegistryValue<int>*>(value)->GetValue());
    case kRegistryFloat:
        return KelvraResult::OfNumber(static_cast<double>(static_cast<const RegistryValue<float>*>(value)->GetValue()));
    case kRegistryString:
        return KelvraResult::Of(static_cast<const RegistryValue<std::string>*>(value)->GetValue());
    default:
        return KelvraResult();
    }
}

void KelvraServices::_SetProperty(const KelvraArguments& arguments) {
    if (m_dialect == Dialect::V8 && arguments.Count() < 2) {
        m_warn("Browser.setProperty() takes two parameters (propertyName, newValue)");
        return;
    }
    if (arguments.Count() == 0)
        return;
    const std::string key = arguments.Text(0);
    if (key != "SmallObjectPixelThreshold") {
        m_warn("Unknown prioperty: " + key);
        return;
    }
    if (arguments.Count() < 2) {
        m_warn("Browser.setProperty() does not take one parameter");
        return;
    }
    const int threshold = arguments.Int32(1);
    if (Registry* registry = _Registry())
        registry->SetSetting(kKelvraPixelThresholdSetting, threshold);
}

KelvraResult KelvraServices::_Execute(const std::string& name,
                                         const KelvraArguments& arguments) {
    Registry* registry = _Registry();
    bool allowed = false;
    if (registry)
        registry->GetSetting(kExecuteSetting, allowed);
    if (!allowed || arguments.Count() == 0)
        return KelvraResult::OfInteger(-1);
    const std::string text = arguments.Text(0);
    // An argument vector, never a shell: the text cannot chain or redirect commands.
    std::vector<std::string> words;
    if (name == "executeFile1") {
        std::istringstream split(text);
        for (std::string word; split >> word;)
            words.push_back(word);
    } else {
        words = {"xdg-open", text};
    }
    if (words.empty() || text.find('\0') != std::string::npos)
        return KelvraResult::OfInteger(-1);
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        m_warn("Kelvra." + name + "() could not start " + words[0]);
        return KelvraResult::OfInteger(-1);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (name == "executeFile2")
        return KelvraResult::OfInteger(-1);
    return KelvraResult::OfInteger(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
}

void KelvraServices::_SaveWorld(const KelvraArguments& arguments) {
    if (arguments.Count() == 0)
        return;
    const std::string file = arguments.Text(0);
    NodeBase* node = arguments.Node(1);
    // V8 saves only a node it is given; the own interpreter saves the world without one.
    if (m_dialect == Dialect::V8 && !node)
        return;
    const std::string warning = SaveScriptWorld(m_node, file, node);
    if (!warning.empty())
        m_warn(warning);
}

std::string SaveScriptWorld(NodeBase* scriptNode, const std::string& file, NodeBase* node) {
    Registry* registry = scriptNode ? Registry::From(scriptNode->GetBrowserContext()) : nullptr;
    if (!registry)
        return std::string();
    const ScriptFilePath path = ResolveScriptPath(ScriptWorldUrl(scriptNode), file);
    // Only the world's folder and the scripts' temporary folder take saved worlds, through no link.
    const int folder = path.kind == ScriptFilePath::Local ? OpenScriptParentFolder(path) : -1;
    bool writable = folder >= 0;
    if (writable) {
        struct stat info {};
        if (fstatat(folder, path.segments.back().c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0)
            writable = S_ISREG(info.st_mode);
        close(folder);
    }
    if (!writable)
        return "Kelvra.saveWorld() may only write inside the world's folder: " + file;
    std::string local = path.folder;
    for (size_t i = 0; i < path.segments.size(); ++i)
        local += (i ? "/" : "") + path.segments[i];
    SPtr<ContentHandlerBase> handler(registry->CreateLoader(kModuleModelExporter, local, std::string()));
    auto* writer = dynamic_cast<ModelExporterBase*>(handler.Get());
    if (!writer)
        return "Unable to create exporter for the specified file format";
    if (writer->Export(local, node, true, false))
        registry->Log("Saved file:" + file);
    return std::string();
}

KelvraResult KelvraServices::Call(const std::string& name, const KelvraArguments& arguments) {
    if (!HasMethod(m_dialect, name))
        return KelvraResult();
    const bool v8 = m_dialect == Dialect::V8;
    Registry* registry = _Registry();
    SceneManagerBase* manager = registry ? registry->GetSceneManager() : nullptr;
    if (name == "getProperty") {
        if (!arguments.Count())
            return KelvraResult();
        const std::string key = arguments.Text(0);
        // V8 knows fewer names than the own interpreter: no screen sizes, touch points or assessment scores.
        if (v8 && std::find(std::begin(kV8PropertyNames), std::end(kV8PropertyNames), key) == std::end(kV8PropertyNames))
            return KelvraResult::Of(std::string("unknown property"));
        return _GetProperty(key);
    }
    if (name == "getConfigValue")
        return arguments.Count() ? _GetConfigValue(arguments.Text(0)) : KelvraResult();
    if (name == "setProperty") {
        _SetProperty(arguments);
        return KelvraResult();
    }
    if (name == "getSceneProperty" || name == "setSceneProperty") {
        // V8's pair does nothing at all.
        if (arguments.Count() == 0 || v8)
            return KelvraResult();
        const std::string key = arguments.Text(0);
        if (key != "DUMMY") {
            m_warn("Unknown prioperty: " + key);
            return KelvraResult();
        }
        return name == "getSceneProperty" ? KelvraResult::OfInteger(17) : KelvraResult();
    }
    if (name == "clientId")
        return KelvraResult::OfInteger(-1);
    if (name == "numberOfConnectedSlaves")
        return KelvraResult::OfInteger(0);
    if (name == "isPanorama")
        return KelvraResult::Of(false);
    if (name == "isMaster")
        return KelvraResult::Of(true);
    if (name == "scriptEngine")
        return KelvraResult::Of(std::string(v8 ? "V8" : "Kelvra"));
    if (name == "getTime" || name == "getSystemTime")
        return KelvraResult::OfNumber(registry ? registry->GetEventTime() : 0.0);
    if (name == "currentPhysicalMemoryUsage")
        return KelvraResult::OfInteger(GetProcessMemoryUsage());
    if (name == "debug" || name == "warning") {
        if (arguments.Count() && registry) {
            const std::string text = arguments.Text(0);
            if (name == "debug")
                registry->LogContent("debug: " + text);
            else
                registry->LogWarning(text);
        }
        return KelvraResult();
    }
    if (name == "desktopWidth" || name == "desktopHeight") {
        const bool width = name == "desktopWidth";
        if (!v8)
            m_warn(std::string("Kelvra.") + name + "() is deprecated, use Kelvra.getProperty('" +
                   (width ? "ScreenWidth" : "ScreenHeight") + "')");
        if (arguments.Count())
            m_warn("Parameters in \"" + name + "()\" will be ignored");
        return _GetProperty(width ? "ScreenWidth" : "ScreenHeight");
    }
    if (name == "forceCrash") {
        // A world must never be able to end the browser.
        if (arguments.Count())
            m_warn("Kelvra.forceCrash() is ignored");
        return KelvraResult::OfInteger(0);
    }
    if (name == "executeFile1" || name == "executeFile2")
        return _Execute(name, arguments);
    if (name == "saveWorld") {
        _SaveWorld(arguments);
        return KelvraResult();
    }
    if (name == "fullScreen") {
        if (arguments.Count() == 0)
            return KelvraResult::Of(registry && registry->fullScreen);
        _Request(arguments.Truth(0) ? Registry::kRequestEnterFullScreen
                                                   : Registry::kRequestLeaveFullScreen);
        return KelvraResult();
    }
    if (name == "showConsole" || name == "showCursor") {
        const bool on = arguments.Count() == 0 || arguments.Truth(0);
        if (name == "showConsole")
            _Request(on ? Registry::kRequestShowConsole : Registry::kRequestHideConsole);
        else
            _Request(on ? Registry::kRequestShowCursor : Registry::kRequestHideCursor);
        return KelvraResult();
    }
    if (name == "shutdown") {
        _Request(Registry::kRequestQuit);
        return KelvraResult();
    }
    if (name == "maxFPS") {
        int fps = registry ? registry->maxFrameRate : 0;
        if (registry && fps <= 0)
            registry->GetSetting("config/interface/maxFPS", fps);
        return KelvraResult::OfInteger(fps);
    }
    if (name == "dropSensorDisablesDropFiles") {
        const bool on = arguments.Count() == 0 || arguments.Truth(0);
        if (manager)
            manager->SetDropSensorDisablesDropFiles(on);
        return KelvraResult();
    }
    if (name == "freeCache" || name == "preprocess") {
        NodeBase* node = arguments.Node(0);
        RootNode* root = manager ? manager->GetCurrentRoot() : nullptr;
        if (node && root) {
            if (name == "freeCache")
                root->AddFreeCacheNode(node);
            else
                root->AddPreprocessNode(node);
        }
        return KelvraResult();
    }
    if (name == "loadCursor")
        return _LoadCursor(arguments);
    if (name == "setFramerate") {
        if (arguments.Count() && registry) {
            // Taken as unsigned, as the window's limit is: a negative rate is a very high one.
            const auto asked = static_cast<uint32_t>(arguments.Int32(0));
            registry->requestedFrameRate = static_cast<int>(std::clamp<uint32_t>(asked, 1, kKelvraMaxFrameRate));
            // The limit holds from now on, as far as the world can tell; the window applies it at its next frame.
            registry->maxFrameRate = registry->requestedFrameRate;
            _Request(Registry::kRequestSetFrameRate);
        }
        return KelvraResult();
    }
    if (name == "setCursor") {
        RootContext* context = m_node ? m_node->GetRootContext(false) : nullptr;
        if (arguments.Count() && context)
            context->SetCursorIndex(arguments.Int32(0));
        return KelvraResult();
    }
    if (name == "windowWidth" || name == "windowWith" || name == "windowHeight") {
        RootNode* root = manager ? manager->GetCurrentRoot() : nullptr;
        SceneBase* scene = root ? root->GetScene() : nullptr;
        if (!scene)
            return KelvraResult::OfInteger(0);
        return KelvraResult::OfInteger(name == "windowHeight" ? scene->GetViewportHeight() : scene->GetViewportWidth());
    }
    if (name == "setActiveScene") {
        NodeBase* node = arguments.Node(0);
        SceneBase* scene = node ? node->GetScene() : nullptr;
        if (scene && registry) {
            registry->SetCurrentScene(scene);
            if (scene->IsNavigable())
                registry->SetNavigationScene(scene);
        }
        return KelvraResult();
    }
    if (name == "setRenderingMode") {
        if (arguments.Count() == 0)
            return KelvraResult();
        const std::string mode = arguments.Text(0);
        RootNode* root = manager ? manager->GetCurrentRoot() : nullptr;
        SceneBase* scene = root ? root->GetScene() : nullptr;
        if (NodeBase* node = arguments.Node(1))
            if (SceneBase* own = node->GetScene())
                scene = own;
        static const char* const modes[] = {"SMOOTH", "FLAT", "WIREFRAME", "VERTICES"};
        for (int i = 0; i < 4; ++i)
            if (scene && mode == modes[i])
                scene->SetRenderMode(i);
        if (registry)
            registry->UiUpdateFlag() = true;
        return KelvraResult();
    }
    if (name == "collision" || name == "gravity" || name == "headlight")
        return _Switch(name, arguments);
    if (name == "getNavigationMode") {
        AvatarBase* avatar = _Avatar(arguments, 0);
        const int32_t mode = avatar ? avatar->GetNavigationMode() : -1;
        if (!registry || mode < 0 || static_cast<size_t>(mode) >= registry->GetNavigationTypeCount())
            return KelvraResult::Of(std::string());
        return KelvraResult::Of(registry->GetNavigationTypeName(static_cast<int16_t>(mode)));
    }
    if (name == "setNavigationMode") {
        if (arguments.Count() == 0 || !registry)
            return KelvraResult();
        const int16_t id = registry->GetNavigationTypeId(arguments.Text(0));
        if (id < 0)
            return KelvraResult();
        if (AvatarBase* avatar = _Avatar(arguments, 1)) {
            avatar->SetNavigationMode(id);
            registry->UiUpdateFlag() = true;
        }
        return KelvraResult();
    }
    if (name == "avatarTransition") {
        Vec3<float> target;
        Rotation4<float> rotation(0, 0, 1, 0);
        if (arguments.Count() > 0)
            arguments.Vector(0, target);
        if (arguments.Count() > 1) {
            arguments.Rotation(1, rotation);
        }
        const double duration = arguments.Count() > 2 ? static_cast<float>(arguments.Number(2)) : 1.0;
        int32_t kind = AvatarBase::TransitionEased;
        if (arguments.Count() > 3) {
            const std::string type = arguments.Text(3);
            if (type == "TELEPORT")
                kind = AvatarBase::TransitionNone;
            else if (type == "LINEAR")
                kind = AvatarBase::TransitionLinear;
        }
        SceneBase* scene = _Scene(arguments, 4);
        AvatarBase* avatar = scene ? scene->GetAvatar() : nullptr;
        if (!avatar)
            return KelvraResult();
        Quaternion<float> targetOrientation;
        if (rotation.angle != 0.0f) {
            const float length = std::sqrt(rotation.x * rotation.x + rotation.y * rotation.y + rotation.z * rotation.z);
            if (length > 0.0f)
                targetOrientation.FromAxisAngle(rotation.x / length, rotation.y / length, rotation.z / length,
                                                rotation.angle);
        }
        Vec3<float> position;
        Quaternion<float> orientation;
        KelvraAvatarPose(*avatar, position, orientation);
        // A NaN or infinite duration would never end the transition.
        avatar->MoveTo(position, orientation, target, targetOrientation,
                       std::isfinite(duration) && duration > 0 ? duration : 0.0, kind);
        return KelvraResult();
    }
    if (name == "collisionPoint") {
        Vec3<float> direction;
        if (arguments.Count() > 0)
            arguments.Vector(0, direction);
        SceneBase* scene = _Scene(arguments, 1);
        auto* avatar = dynamic_cast<Avatar*>(scene ? scene->GetAvatar() : nullptr);
        if (!avatar)
            return KelvraResult();
        Vec3<float> origin;
        Rotation4<float> orientation;
        avatar->GetWorldPosition(origin, orientation);
        Quaternion<float>(orientation).RotateVector(direction);
        Vec3<float> hit;
        RayIntersectorBase* intersector = avatar->GetRayIntersector();
        if (!intersector || !intersector->CastRay(origin, direction, hit))
            hit = Vec3<float>();
        return KelvraResult::Of(hit);
    }
    if (name == "avatarPosition" || name == "avatarOrientation" || name == "getFarClip" || name == "getNearClip" ||
        name == "alignView" || name == "resetView" || name == "avatarNavigation") {
        // V8's pose members take a node only as their single argument; its view commands act on the current
        // world's avatar, not on the navigation scene's.
        const bool pose = name == "avatarPosition" || name == "avatarOrientation";
        const bool view = name == "alignView" || name == "resetView";
        AvatarBase* avatar = nullptr;
        if (v8 && view) {
            avatar = _Avatar(arguments, 0);
        } else {
            SceneBase* scene = _Scene(arguments, v8 && pose && arguments.Count() != 1 ? arguments.Count() : 0);
            avatar = scene ? scene->GetAvatar() : nullptr;
        }
        if (!avatar)
            return KelvraResult();
        Vec3<float> position;
        Quaternion<float> orientation;
        KelvraAvatarPose(*avatar, position, orientation);
        if (name == "avatarPosition")
            return KelvraResult::Of(position);
        if (name == "avatarOrientation") {
            if (std::fabs(orientation.w) >= 1.0f)
                return KelvraResult::Of(Rotation4<float>(1, 0, 0, 0));
            const float angle = 2.0f * std::acos(orientation.w);
            const float scale = std::sin(angle / 2.0f);
            return KelvraResult::Of(
                Rotation4<float>(orientation.x / scale, orientation.y / scale, orientation.z / scale, angle));
        }
        auto* runtimeAvatar = dynamic_cast<Avatar*>(avatar);
        if (name == "getFarClip" || name == "getNearClip") {
            if (!runtimeAvatar)
                return KelvraResult();
            return KelvraResult::OfNumber(name == "getFarClip" ? runtimeAvatar->GetFarDistance()
                                                            : runtimeAvatar->GetNearDistance());
        }
        if (!manager)
            return KelvraResult();
        if (name == "alignView")
            manager->StraightenView(avatar);
        else if (name == "resetView")
            manager->ResetView(avatar);
        else if (arguments.Count() > 1) {
            Vec3<float> translation;
            float speed = runtimeAvatar ? runtimeAvatar->speed * runtimeAvatar->speedFactor : 1.0f;
            float turn = runtimeAvatar ? runtimeAvatar->rotationSpeed * runtimeAvatar->rotationSpeedFactor : 1.0f;
            // V8 scales the step by all four speeds and passes the turns as they are given.
            if (v8) {
                speed *= turn;
                turn = 1.0f;
            }
            if (arguments.Vector(1, translation))
                translation = Vec3<float>(translation.x * speed, translation.y * speed, translation.z * speed);
            NavigationRotation values{};
            for (size_t i = 0; i < values.size() && i + 2 < arguments.Count(); ++i)
                values[i] = static_cast<float>(arguments.Number(i + 2)) * turn;
            manager->MoveAvatar(avatar, translation, values);
        }
        return KelvraResult();
    }
    return KelvraResult();
}

} // namespace core
