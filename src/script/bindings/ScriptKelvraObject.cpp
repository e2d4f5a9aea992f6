#include "script/bindings/ScriptKelvraObject.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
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
#include "script/bindings/ScriptFieldObjects.h"
#include "script/bindings/ScriptFilePaths.h"
#include "script/ecma/ScriptCodes.h"
#include "script/ecma/ScriptInterpreter.h"
#include "services/Registry.h"
#include "services/settings/RegistryValue.h"
#include "services/sysinfo/SystemProbes.h"
#include "services/sysinfo/SystemProperties.h"
#include "services/text/TextHelpers.h"

extern char** environ;

namespace core {

namespace {

const char* const kKelvraMethods[] = {
    "alignView",       "avatarOrientation", "avatarPosition",  "avatarNavigation",
    "avatarTransition", "clientId",         "collision",       "collisionPoint",       "currentPhysicalMemoryUsage",
    "debug",           "desktopWidth",      "desktopHeight",   "dropSensorDisablesDropFiles",
    "forceCrash",      "freeCache",         "fullScreen",      "getConfigValue",
    "getFarClip",      "getNavigationMode", "getNearClip",     "getProperty",
    "getSceneProperty", "getTime",          "gravity",         "headlight",
    "isMaster",        "isPanorama",        "loadCursor",      "maxFPS",          "numberOfConnectedSlaves",
    "preprocess",      "resetView",         "saveWorld",       "scriptEngine",
    "setActiveScene",  "setCursor",         "setFramerate",    "setNavigationMode", "setProperty",
    "setRenderingMode", "setSceneProperty", "showConsole",     "showCursor",
    "shutdown",        "warning",           "windowHeight",    "windowWidth",
    "windowWith",      "executeFile1",      "executeFile2",    "getSystemTime"};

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

NodeBase* KelvraNodeArgument(const ScriptArguments& arguments, size_t index) {
    if (index >= arguments.Count())
        return nullptr;
    ScriptValue value = arguments.Evaluate(index);
    auto* node = dynamic_cast<ScriptNodeObject*>(value.GetObject());
    return node ? node->GetNode() : nullptr;
}

ScriptValue KelvraVector(const Vec3<float>& v) {
    return ScriptValue::Object(new ScriptFieldValue(FieldCode::SFVec3f, {v.x, v.y, v.z}));
}

bool KelvraReadVector(const ScriptValue& value, Vec3<float>& v) {
    auto* field = dynamic_cast<ScriptFieldValue*>(value.GetObject());
    if (!field || field->GetKind() != FieldCode::SFVec3f)
        return false;
    const std::vector<double>& c = field->Components();
    v = Vec3<float>(static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2]));
    return true;
}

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

bool ScriptKelvraObject::HasMethod(const std::string& name) const {
    for (const char* method : kKelvraMethods)
        if (name == method)
            return true;
    return name == "toString";
}

bool ScriptKelvraObject::IsReadableSetting(const std::string& path) {
    if (path.rfind("config/", 0) != 0)
        return false;
    const std::string lower = ToLower(path);
    for (const char* word : kKelvraPrivateSettingWords)
        if (lower.find(word) != std::string::npos)
            return false;
    return true;
}

Registry* ScriptKelvraObject::_Registry() const {
    return m_node ? Registry::From(m_node->GetBrowserContext()) : nullptr;
}

SceneBase* ScriptKelvraObject::_Scene(const ScriptArguments& arguments, size_t index) const {
    Registry* registry = _Registry();
    SceneBase* scene = registry ? registry->GetNavigationScene() : nullptr;
    if (NodeBase* node = KelvraNodeArgument(arguments, index))
        if (SceneBase* own = node->GetScene())
            scene = own;
    return scene;
}

AvatarBase* ScriptKelvraObject::_Avatar(const ScriptArguments& arguments, size_t index) const {
    Registry* registry = _Registry();
    SceneManagerBase* manager = registry ? registry->GetSceneManager() : nullptr;
    RootNode* root = manager ? manager->GetCurrentRoot() : nullptr;
    AvatarBase* avatar = root ? root->GetAvatar() : nullptr;
    if (NodeBase* node = KelvraNodeArgument(arguments, index))
        if (SceneBase* scene = node->GetScene())
            if (AvatarBase* own = scene->GetAvatar())
                avatar = own;
    return avatar;
}

ScriptValue ScriptKelvraObject::_LoadCursor(ScriptInterpreter& interpreter, const ScriptArguments& arguments) {
    if (!arguments.Count())
        return ScriptValue();
    const std::string location = arguments.Evaluate(0).ToString();
    RootContext* context = m_node ? m_node->GetRootContext(false) : nullptr;
    if (!context)
        return ScriptValue();
    std::vector<std::string>& files = context->GetCursorFiles();
    const ScriptFilePath path = ResolveScriptPath(ScriptWorldUrl(m_node), location);
    if (path.kind != ScriptFilePath::Local) {
        interpreter.Warning("Kelvra.loadCursor() reads cursor files only inside the world's folder: " + location);
        return ScriptValue();
    }
    if (files.size() >= kKelvraMaxCursorFiles) {
        interpreter.Warning("Kelvra.loadCursor(): a world may name at most " + std::to_string(kKelvraMaxCursorFiles) +
                            " cursor files");
        return ScriptValue::Integer(static_cast<int64_t>(files.size()));
    }
    std::string file = path.folder;
    for (size_t i = 0; i < path.segments.size(); ++i)
        file += (i ? "/" : "") + path.segments[i];
    files.push_back(file);
    _Request(Registry::kRequestLoadCursorFiles);
    return ScriptValue::Integer(static_cast<int64_t>(files.size()));
}

void ScriptKelvraObject::_Request(uint32_t request) {
    if (Registry* registry = _Registry()) {
        registry->pendingRequests |= request;
        registry->UiUpdateFlag() = true;
    }
}

ScriptValue ScriptKelvraObject::_Switch(const std::string& name, const ScriptArguments& arguments) {
    if (arguments.Count() == 0)
        return ScriptValue();
    const bool on = arguments.Evaluate(0).ToBoolean();
    auto* avatar = dynamic_cast<Avatar*>(_Avatar(arguments, 1));
    if (!avatar)
        return ScriptValue();
    if (name == "collision")
        avatar->collisionOn = on;
    else if (name == "gravity")
        avatar->gravityOn = on;
    else
        avatar->headlight = on;
    if (Registry* registry = _Registry())
        registry->UiUpdateFlag() = true;
    return ScriptValue();
}

ScriptValue ScriptKelvraObject::_GetProperty(const std::string& key) {
    Registry* registry = _Registry();
    static const SystemProperties kNoSystem;
    const SystemProperties& system = registry ? registry->GetSystemProperties() : kNoSystem;
    RenderEngineBase* engine = registry ? registry->GetMainRenderEngine() : nullptr;
    auto text = [](const std::string& value) { return ScriptValue::String(value); };
    auto integer = [](int64_t value) { return ScriptValue::Integer(value); };
    auto real = [](float value) { return ScriptValue::Double(static_cast<double>(value)); };
    if (key == "Shading")
        return text(system.shading);
    if (key == "MaxTextureSize")
        return text(std::to_string(system.maxTextureSize) + "x" + std::to_string(system.maxTextureSize));
    if (key == "TextureUnits")
        return integer(system.textureUnits);
    if (key == "AntiAliased")
        return ScriptValue::Boolean(system.antiAliased);
    if (key == "ColorDepth")
        return integer(system.colorDepth);
    if (key == "TextureMemory")
        return real(system.textureMemoryMB);
    if (key == "ShaderSupport")
        return ScriptValue::Boolean(system.shaderSupport);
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

ScriptValue ScriptKelvraObject::_GetConfigValue(const std::string& path) {
    Registry* registry = _Registry();
    if (!registry || !IsReadableSetting(path))
        return ScriptValue();
    const RegistryValueBase* value = registry->FindValue(path);
    if (!value)
        return ScriptValue();
    switch (value->GetType()) {
    case kRegistryBool:
        return ScriptValue::Boolean(static_cast<const RegistryValue<bool>*>(value)->GetValue());
    case kRegistryInt:
        return ScriptValue::Integer(static_cast<const RegistryValue<int>*>(value)->GetValue());
    case kRegistryFloat:
        return ScriptValue::Double(static_cast<double>(static_cast<const RegistryValue<float>*>(value)->GetValue()));
    case kRegistryString:
        return ScriptValue::String(static_cast<const RegistryValue<std::string>*>(value)->GetValue());
    default:
        return ScriptValue();
    }
}

void ScriptKelvraObject::_SetProperty(ScriptInterpreter& interpreter, const ScriptArguments& arguments) {
    if (arguments.Count() == 0)
        return;
    const std::string key = arguments.Evaluate(0).ToString();
    if (key != "SmallObjectPixelThreshold") {
        interpreter.Warning("Unknown prioperty: " + key);
        return;
    }
    if (arguments.Count() < 2) {
        interpreter.Warning("Browser.setProperty() does not take one parameter");
        return;
    }
    const int threshold = arguments.Evaluate(1).ToInt32();
    if (Registry* registry = _Registry())
        registry->SetSetting(kKelvraPixelThresholdSetting, threshold);
}

ScriptValue ScriptKelvraObject::_Execute(ScriptInterpreter& interpreter, const std::string& name,
                                         const ScriptArguments& arguments) {
    Registry* registry = _Registry();
    bool allowed = false;
    if (registry)
        registry->GetSetting(kExecuteSetting, allowed);
    if (!allowed || arguments.Count() == 0)
        return ScriptValue::Integer(-1);
    const std::string text = arguments.Evaluate(0).ToString();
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
        return ScriptValue::Integer(-1);
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        interpreter.Warning("Kelvra." + name + "() could not start " + words[0]);
        return ScriptValue::Integer(-1);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (name == "executeFile2")
        return ScriptValue::Integer(-1);
    return ScriptValue::Integer(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
}

void ScriptKelvraObject::_SaveWorld(ScriptInterpreter& interpreter, const ScriptArguments& arguments) {
    if (arguments.Count() == 0)
        return;
    const std::string warning =
        SaveScriptWorld(m_node, arguments.Evaluate(0).ToString(), KelvraNodeArgument(arguments, 1));
    if (!warning.empty())
        interpreter.Warning(warning);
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

ScriptValue ScriptKelvraObject::CallMethod(ScriptInterpreter& interpreter, int code, const std::string& name,
                                           const ScriptArguments& arguments) {
    Registry* registry = _Registry();
    SceneManagerBase* manager = registry ? registry->GetSceneManager() : nullptr;
    if (name == "getProperty")
        return arguments.Count() ? _GetProperty(arguments.Evaluate(0).ToString()) : ScriptValue();
    if (name == "getConfigValue")
        return arguments.Count() ? _GetConfigValue(arguments.Evaluate(0).ToString()) : ScriptValue();
    if (name == "setProperty") {
        _SetProperty(interpreter, arguments);
        return ScriptValue();
    }
    if (name == "getSceneProperty" || name == "setSceneProperty") {
        if (arguments.Count() == 0)
            return ScriptValue();
        const std::string key = arguments.Evaluate(0).ToString();
        if (key != "DUMMY") {
            interpreter.Warning("Unknown prioperty: " + key);
            return ScriptValue();
        }
        return name == "getSceneProperty" ? ScriptValue::Integer(17) : ScriptValue();
    }
    if (name == "clientId")
        return ScriptValue::Integer(-1);
    if (name == "numberOfConnectedSlaves")
        return ScriptValue::Integer(0);
    if (name == "isPanorama")
        return ScriptValue::Boolean(false);
    if (name == "isMaster")
        return ScriptValue::Boolean(true);
    if (name == "scriptEngine")
        return ScriptValue::String("Kelvra");
    if (name == "getTime" || name == "getSystemTime")
        return ScriptValue::Double(registry ? registry->GetEventTime() : 0.0);
    if (name == "currentPhysicalMemoryUsage")
        return ScriptValue::Integer(GetProcessMemoryUsage());
    if (name == "debug" || name == "warning") {
        if (arguments.Count() && registry) {
            const std::string text = arguments.Evaluate(0).ToString();
            if (name == "debug")
                registry->LogContent("debug: " + text);
            else
                registry->LogWarning(text);
        }
        return ScriptValue();
    }
    if (name == "desktopWidth" || name == "desktopHeight") {
        const bool width = name == "desktopWidth";
        interpreter.Warning(std::string("Kelvra.") + name + "() is deprecated, use Kelvra.getProperty('" +
                            (width ? "ScreenWidth" : "ScreenHeight") + "')");
        if (arguments.Count())
            interpreter.Warning("Parameters in \"" + name + "()\" will be ignored");
        return _GetProperty(width ? "ScreenWidth" : "ScreenHeight");
    }
    if (name == "forceCrash") {
        // A world must never be able to end the browser.
        if (arguments.Count())
            interpreter.Warning("Kelvra.forceCrash() is ignored");
        return ScriptValue::Integer(0);
    }
    if (name == "executeFile1" || name == "executeFile2")
        return _Execute(interpreter, name, arguments);
    if (name == "saveWorld") {
        _SaveWorld(interpreter, arguments);
        return ScriptValue();
    }
    if (name == "fullScreen") {
        if (arguments.Count() == 0)
            return ScriptValue::Boolean(registry && registry->fullScreen);
        _Request(arguments.Evaluate(0).ToBoolean() ? Registry::kRequestEnterFullScreen
                                                   : Registry::kRequestLeaveFullScreen);
        return ScriptValue();
    }
    if (name == "showConsole" || name == "showCursor") {
        const bool on = arguments.Count() == 0 || arguments.Evaluate(0).ToBoolean();
        if (name == "showConsole")
            _Request(on ? Registry::kRequestShowConsole : Registry::kRequestHideConsole);
        else
            _Request(on ? Registry::kRequestShowCursor : Registry::kRequestHideCursor);
        return ScriptValue();
    }
    if (name == "shutdown") {
        _Request(Registry::kRequestQuit);
        return ScriptValue();
    }
    if (name == "maxFPS") {
        int fps = 0;
        if (registry)
            registry->GetSetting("config/interface/maxFPS", fps);
        return ScriptValue::Integer(fps);
    }
    if (name == "dropSensorDisablesDropFiles") {
        const bool on = arguments.Count() == 0 || arguments.Evaluate(0).ToBoolean();
        if (manager)
            manager->SetDropSensorDisablesDropFiles(on);
        return ScriptValue();
    }
    if (name == "freeCache" || name == "preprocess") {
        NodeBase* node = KelvraNodeArgument(arguments, 0);
        RootNode* root = manager ? manager->GetCurrentRoot() : nullptr;
        if (node && root) {
            if (name == "freeCache")
                root->AddFreeCacheNode(node);
            else
                root->AddPreprocessNode(node);
        }
        return ScriptValue();
    }
    if (name == "loadCursor")
        return _LoadCursor(interpreter, arguments);
    if (name == "setFramerate") {
        if (arguments.Count() && registry) {
            // Taken as unsigned, as the window's limit is: a negative rate is a very high one.
            const auto asked = static_cast<uint32_t>(arguments.Evaluate(0).ToInt32());
            registry->requestedFrameRate = static_cast<int>(std::clamp<uint32_t>(asked, 1, kKelvraMaxFrameRate));
            _Request(Registry::kRequestSetFrameRate);
        }
        return ScriptValue();
    }
    if (name == "setCursor") {
        RootContext* context = m_node ? m_node->GetRootContext(false) : nullptr;
        if (arguments.Count() && context)
            context->SetCursorIndex(arguments.Evaluate(0).ToInt32());
        return ScriptValue();
    }
    if (name == "windowWidth" || name == "windowWith" || name == "windowHeight") {
        RootNode* root = manager ? manager->GetCurrentRoot() : nullptr;
        SceneBase* scene = root ? root->GetScene() : nullptr;
        if (!scene)
            return ScriptValue::Integer(0);
        return ScriptValue::Integer(name == "windowHeight" ? scene->GetViewportHeight() : scene->GetViewportWidth());
    }
    if (name == "setActiveScene") {
        NodeBase* node = KelvraNodeArgument(arguments, 0);
        SceneBase* scene = node ? node->GetScene() : nullptr;
        if (scene && registry) {
            registry->SetCurrentScene(scene);
            if (scene->IsNavigable())
                registry->SetNavigationScene(scene);
        }
        return ScriptValue();
    }
    if (name == "setRenderingMode") {
        if (arguments.Count() == 0)
            return ScriptValue();
        const std::string mode = arguments.Evaluate(0).ToString();
        RootNode* root = manager ? manager->GetCurrentRoot() : nullptr;
        SceneBase* scene = root ? root->GetScene() : nullptr;
        if (NodeBase* node = KelvraNodeArgument(arguments, 1))
            if (SceneBase* own = node->GetScene())
                scene = own;
        static const char* const modes[] = {"SMOOTH", "FLAT", "WIREFRAME", "VERTICES"};
        for (int i = 0; i < 4; ++i)
            if (scene && mode == modes[i])
                scene->SetRenderMode(i);
        if (registry)
            registry->UiUpdateFlag() = true;
        return ScriptValue();
    }
    if (name == "collision" || name == "gravity" || name == "headlight")
        return _Switch(name, arguments);
    if (name == "getNavigationMode") {
        AvatarBase* avatar = _Avatar(arguments, 0);
        const int32_t mode = avatar ? avatar->GetNavigationMode() : -1;
        if (!registry || mode < 0 || static_cast<size_t>(mode) >= registry->GetNavigationTypeCount())
            return ScriptValue::String(std::string());
        return ScriptValue::String(registry->GetNavigationTypeName(static_cast<int16_t>(mode)));
    }
    if (name == "setNavigationMode") {
        if (arguments.Count() == 0 || !registry)
            return ScriptValue();
        const int16_t id = registry->GetNavigationTypeId(arguments.Evaluate(0).ToString());
        if (id < 0)
            return ScriptValue();
        if (AvatarBase* avatar = _Avatar(arguments, 1)) {
            avatar->SetNavigationMode(id);
            registry->UiUpdateFlag() = true;
        }
        return ScriptValue();
    }
    if (name == "avatarTransition") {
        Vec3<float> target;
        Rotation4<float> rotation(0, 0, 1, 0);
        if (arguments.Count() > 0)
            KelvraReadVector(arguments.Evaluate(0), target);
        if (arguments.Count() > 1) {
            ScriptValue value = arguments.Evaluate(1);
            auto* field = dynamic_cast<ScriptFieldValue*>(value.GetObject());
            if (field && field->GetKind() == FieldCode::SFRotation) {
                const std::vector<double>& c = field->Components();
                rotation = Rotation4<float>(static_cast<float>(c[0]), static_cast<float>(c[1]),
                                            static_cast<float>(c[2]), static_cast<float>(c[3]));
            }
        }
        const double duration = arguments.Count() > 2 ? static_cast<float>(arguments.Evaluate(2).ToDouble()) : 1.0;
        int32_t kind = AvatarBase::TransitionEased;
        if (arguments.Count() > 3) {
            const std::string type = arguments.Evaluate(3).ToString();
            if (type == "TELEPORT")
                kind = AvatarBase::TransitionNone;
            else if (type == "LINEAR")
                kind = AvatarBase::TransitionLinear;
        }
        SceneBase* scene = _Scene(arguments, 4);
        AvatarBase* avatar = scene ? scene->GetAvatar() : nullptr;
        if (!avatar)
            return ScriptValue();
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
        return ScriptValue();
    }
    if (name == "collisionPoint") {
        Vec3<float> direction;
        if (arguments.Count() > 0)
            KelvraReadVector(arguments.Evaluate(0), direction);
        SceneBase* scene = _Scene(arguments, 1);
        auto* avatar = dynamic_cast<Avatar*>(scene ? scene->GetAvatar() : nullptr);
        if (!avatar)
            return ScriptValue();
        Vec3<float> origin;
        Rotation4<float> orientation;
        avatar->GetWorldPosition(origin, orientation);
        Quaternion<float>(orientation).RotateVector(direction);
        Vec3<float> hit;
        RayIntersectorBase* intersector = avatar->GetRayIntersector();
        if (!intersector || !intersector->CastRay(origin, direction, hit))
            hit = Vec3<float>();
        return KelvraVector(hit);
    }
    if (name == "avatarPosition" || name == "avatarOrientation" || name == "getFarClip" || name == "getNearClip" ||
        name == "alignView" || name == "resetView" || name == "avatarNavigation") {
        SceneBase* scene = _Scene(arguments, 0);
        AvatarBase* avatar = scene ? scene->GetAvatar() : nullptr;
        if (!avatar)
            return ScriptValue();
        Vec3<float> position;
        Quaternion<float> orientation;
        KelvraAvatarPose(*avatar, position, orientation);
        if (name == "avatarPosition")
            return KelvraVector(position);
        if (name == "avatarOrientation") {
            if (std::fabs(orientation.w) >= 1.0f)
                return ScriptValue::Object(new ScriptFieldValue(FieldCode::SFRotation, {1.0, 0.0, 0.0, 0.0}));
            const float angle = 2.0f * std::acos(orientation.w);
            const float scale = std::sin(angle / 2.0f);
            return ScriptValue::Object(new ScriptFieldValue(
                FieldCode::SFRotation, {orientation.x / scale, orientation.y / scale, orientation.z / scale, angle}));
        }
        auto* runtimeAvatar = dynamic_cast<Avatar*>(avatar);
        if (name == "getFarClip" || name == "getNearClip") {
            if (!runtimeAvatar)
                return ScriptValue();
            return ScriptValue::Double(name == "getFarClip" ? runtimeAvatar->GetFarDistance()
                                                            : runtimeAvatar->GetNearDistance());
        }
        if (!manager)
            return ScriptValue();
        if (name == "alignView")
            manager->StraightenView(avatar);
        else if (name == "resetView")
            manager->ResetView(avatar);
        else if (arguments.Count() > 1) {
            Vec3<float> translation;
            const float speed = runtimeAvatar ? runtimeAvatar->speed * runtimeAvatar->speedFactor : 1.0f;
            const float turn = runtimeAvatar ? runtimeAvatar->rotationSpeed * runtimeAvatar->rotationSpeedFactor : 1.0f;
            if (KelvraReadVector(arguments.Evaluate(1), translation))
                translation = Vec3<float>(translation.x * speed, translation.y * speed, translation.z * speed);
            NavigationRotation values{};
            for (size_t i = 0; i < values.size() && i + 2 < arguments.Count(); ++i)
                values[i] = static_cast<float>(arguments.Evaluate(i + 2).ToDouble()) * turn;
            manager->MoveAvatar(avatar, translation, values);
        }
        return ScriptValue();
    }
    if (code == ScriptMethod::ToString)
        return ScriptValue::String(ToString());
    interpreter.Warning("The Kelvra object does not have a method called " + name);
    return ScriptValue();
}

} // namespace core
