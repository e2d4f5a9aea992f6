#include "services/Registry.h"

#include "core/abstract/BrowserEventListenerBase.h"
#include "core/module/ContentHandlerBase.h"
#include "core/module/InteractorBase.h"
#include "core/module/PluginBase.h"
#include "core/module/ResourceFetcher.h"
#include "core/module/SceneLoaderBase.h"
#include "core/node/NodeBase.h"
#include "platform/ScreenMetrics.h"
#include "services/fonts/InstalledFonts.h"
#include "services/net/DownloadManager.h"
#include "services/net/NetFolders.h"
#include "services/net/UrlInfo.h"
#include "services/settings/Key.h"
#include "services/settings/OptionsFile.h"
#include "services/sysinfo/SystemInformation.h"
#include "services/sysinfo/SystemProbes.h"
#include "services/sysinfo/SystemProperties.h"
#include "services/util/FileUtils.h"
#include "services/util/RandomNumbers.h"
#include "services/util/ShellLink.h"
#include "services/util/TimeValues.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>
#include <sys/stat.h>

namespace core {

namespace {

constexpr float kNoCompatibilityVersion = 99999.99f;
// Kinds whose handlers announce media types: image, sound and movie loaders, scene readers.
constexpr uint32_t kMediaKinds =
    kModuleImageLoader | kModuleSoundLoader | kModuleVideoLoader | kModuleModelLoader;
// A chain of shell links longer than this is a loop.
constexpr int kMaxLinkHops = 16;

bool EndsWithLinkExtension(const std::string& path) {
    return path.size() > 4 && path.compare(path.size() - 4, 4, ".lnk") == 0;
}

// Deletes a module nobody holds; a module someone already holds is left to its holders.
void DropModule(ModuleBase* module) {
    if (module && module->GetRefCount() == 0)
        delete module;
}

// Debugger output is standard error, written in one call per piece like the system call it stands for.
void WriteDebugOutput(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

} // namespace

Registry::Registry()
    : m_compatibilityVersion(kNoCompatibilityVersion),
      m_systemProperties(std::make_unique<SystemProperties>()) {
    m_timeOffset = TimeNow();
    SeedRandom(static_cast<uint32_t>(static_cast<int64_t>(m_timeOffset.load())));
    m_installFolder = GetModuleDirectory();
    m_fontFolders = GetFontFolders();
}

Registry::~Registry() = default;

Registry* Registry::From(BrowserContext* context) {
    return dynamic_cast<Registry*>(context);
}

ResourceFetcher* Registry::GetResourceFetcher() const {
    return m_downloadManager;
}

void Registry::SetPlugin(PluginBase* plugin) {
    // Handing over the plug-in already held must not delete it.
    if (plugin != m_plugin.get())
        m_plugin.reset(plugin);
}

std::unique_ptr<AvatarBase> Registry::CreateAvatar(RootNode* root, SceneBase* scene) const {
    return m_avatarFactory ? m_avatarFactory(root, scene) : nullptr;
}

// By index: an interactor may construct another one while it runs, which appends to the list.
void Registry::UpdateInteractors() {
    for (size_t i = 0; i < m_interactors.size(); ++i)
        m_interactors[i]->Update();
}

void Registry::AddInteractor(InteractorBase* interactor) {
    m_interactors.push_back(interactor);
}

void Registry::RemoveInteractor(InteractorBase* interactor) {
    m_interactors.erase(std::remove(m_interactors.begin(), m_interactors.end(), interactor),
                        m_interactors.end());
}

void Registry::ReloadInteractorProfiles() {
    for (size_t i = 0; i < m_interactors.size(); ++i)
        m_interactors[i]->LoadNavigationProfile();
}

// --- Modules and media types -------------------------------------------------------------------

void Registry::RegisterModule(uint32_t kind, ModuleFactory factory, MediaTypeLister mediaTypes) {
    m_factories.push_back({kind, std::move(factory), std::move(mediaTypes)});
}

ModuleBase* Registry::CreateModule(uint32_t kind) {
    for (const FactoryEntry& entry : m_factories) {
        if (entry.kind == kind)
            return entry.create ? entry.create(this) : nullptr;
    }
    return nullptr;
}

ContentHandlerBase* Registry::CreateLoader(uint32_t kind, const std::string& pathOrUrl,
                                           const std::string& extensionHint) {
    std::string path = pathOrUrl;
    for (int hop = 0; hop < kMaxLinkHops && EndsWithLinkExtension(path); ++hop)
        path = ResolveShellLink(path);
    // The picture decoders open what they are handed: a pipe would block the frame in its open, a device
    // would be read without end.
    struct stat info {};
    if (kind == kModuleImageLoader && !path.empty() && ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        LogWarning("'" + UrlForMessages(pathOrUrl) + "' is not a regular file, not reading it");
        return nullptr;
    }
    for (const FactoryEntry& entry : m_factories) {
        if (entry.kind != kind || !entry.create)
            continue;
        ModuleBase* module = entry.create(this);
        auto* handler = dynamic_cast<ContentHandlerBase*>(module);
        if (handler && handler->CanHandle(path, extensionHint))
            return handler;
        DropModule(module);
    }
    return nullptr;
}

// --- Scene loading -----------------------------------------------------------------------------

void Registry::SetSceneLoader(std::unique_ptr<SceneLoaderBase> loader) {
    m_sceneLoader = std::move(loader);
}

bool Registry::LoadSceneFromUrl(const std::string& url, NodeField* holder, const std::string& baseUrl,
                                const std::string& extensionHint, bool deferred) {
    return m_sceneLoader && m_sceneLoader->LoadSceneFromUrl(url, holder, baseUrl, extensionHint, deferred);
}

bool Registry::LoadSceneFromUrlList(UrlEntry& entry, int baseIndex, NodeField* holder,
                                    const std::string& extensionHint) {
    return m_sceneLoader && m_sceneLoader->LoadSceneFromUrlList(entry, baseIndex, holder, extensionHint);
}

bool Registry::CreateSceneFromString(const std::string& text, NodeField* holder, const std::string& baseUrl,
                                     const std::string& type, bool report) {
    return m_sceneLoader && m_sceneLoader->CreateSceneFromString(text, holder, baseUrl, type, report);
}

bool Registry::ShowImageFile(const std::string& url, const std::string& baseUrl, NodeField* holder) {
    return m_sceneLoader && m_sceneLoader->ShowMediaFile(SceneLoaderBase::MediaScene::Image, url, baseUrl,
                                                         holder, std::string());
}

bool Registry::ShowMovieFile(const std::string& url, const std::string& baseUrl, NodeField* holder) {
    return m_sceneLoader && m_sceneLoader->ShowMediaFile(SceneLoaderBase::MediaScene::Movie, url, baseUrl,
                                                         holder, std::string());
}

bool Registry::ShowAudioFile(const std::string& url, const std::string& baseUrl, NodeField* holder,
                             const std::string& extensionHint) {
    return m_sceneLoader && m_sceneLoader->ShowMediaFile(SceneLoaderBase::MediaScene::Audio, url, baseUrl,
                                                         holder, extensionHint);
}

bool Registry::ShowCubeMapFile(const std::string& url, const std::string& baseUrl, NodeField* holder) {
    return m_sceneLoader && m_sceneLoader->ShowMediaFile(SceneLoaderBase::MediaScene::CubeMap, url, baseUrl,
                                                         holder, std::string());
}

bool Registry::ShowTexture3DFile(const std::string& url, const std::string& baseUrl, NodeField* holder) {
    return m_sceneLoader && m_sceneLoader->ShowMediaFile(SceneLoaderBase::MediaScene::Texture3D, url, baseUrl,
                                                         holder, std::string());
}

bool Registry::ShowMediaFile(const std::string& url, const std::string& baseUrl, NodeField* holder,
                             const std::string& extensionHint) {
    if (ShowImageFile(url, baseUrl, holder) || ShowMovieFile(url, baseUrl, holder) ||
        ShowAudioFile(url, baseUrl, holder, extensionHint) || ShowCubeMapFile(url, baseUrl, holder) ||
        ShowTexture3DFile(url, baseUrl, holder))
        return true;
    // A file named as a picture, movie or sound that no reader took is damaged or cut short; a world file
    // that failed has said why already.
    const char* kind = MediaKindOfName(extensionHint.empty() ? url.substr(0, url.find_first_of("?#")) : "." + extensionHint);
    if (kind) {
        LogWarning("'" + UrlForMessages(url) + "' could not be read as a " + kind +
                   ": the file is damaged, cut short or of a form no reader takes");
        return false;
    }
    // A file that came but whose name no reader takes (an address without an extension, whatever its
    // server called it) was never read: a world needs a name that tells its kind.
    bool fetched = false;
    const std::string local = GetResourceFetcher() ? GetResourceFetcher()->GetFile(url, baseUrl, fetched) : url;
    struct stat info {};
    if (!(fetched || !GetResourceFetcher()) || ::stat(local.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    // A world file that a reader took and found broken has said why already.
    for (const std::string& name : {local, url})
        if (ContentHandlerBase* reader = CreateLoader(kModuleModelLoader, name, extensionHint)) {
            DropModule(reader);
            return false;
        }
    LogWarning("'" + UrlForMessages(url) + "' was not loaded: its name has no extension that a reader takes "
               "(a world needs one such as .wrl, .x3dv or .x3d)");
    return false;
}

const char* Registry::MediaKindOfName(const std::string& name) {
    const size_t dot = name.rfind('.');
    const size_t slash = name.find_last_of("/\\");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return nullptr;
    std::string extension = name.substr(dot + 1);
    for (char& c : extension)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (m_mediaTypes.empty())
        CollectMediaTypes();
    for (const MediaType& type : m_mediaTypes) {
        const auto& extensions = type.GetExtensions();
        if (std::none_of(extensions.begin(), extensions.end(), [&](const std::string& known) {
                std::string lowered = known;
                for (char& c : lowered)
                    c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
                return lowered == extension;
            }))
            continue;
        switch (type.GetKind()) {
        case kModuleImageLoader: return "picture";
        case kModuleVideoLoader: return "movie";
        case kModuleSoundLoader: return "sound";
        default: break;
        }
    }
    return nullptr;
}

// --- Media types -------------------------------------------------------------------------------

void Registry::CollectMediaTypes() {
    m_mediaTypes.clear();
    for (const FactoryEntry& entry : m_factories) {
        if (!(entry.kind & kMediaKinds) || !entry.create)
            continue;
        if (entry.mediaTypes) {
            entry.mediaTypes(m_mediaTypes);
            continue;
        }
        ModuleBase* module = entry.create(this);
        if (auto* handler = dynamic_cast<ContentHandlerBase*>(module))
            handler->AddMediaTypes(m_mediaTypes);
        DropModule(module);
    }
}

PhysicsEngineBase* Registry::GetOrCreatePhysicsEngine() {
    if (!m_physicsEngine) {
        ModuleBase* module = CreateModule(kModulePhysicsEngine);
        auto* engine = dynamic_cast<PhysicsEngineBase*>(module);
        if (!engine) {
            DropModule(module);
            return nullptr;
        }
        m_physicsEngine = engine;
    }
    return m_physicsEngine.Get();
}

// --- Settings tree -----------------------------------------------------------------------------

Key* Registry::AddKey(const std::string& name) {
    m_rootKeys.push_back(std::make_unique<Key>(name));
    return m_rootKeys.back().get();
}

Key* Registry::FindKey(const std::string& path) const {
    const std::string_view view(path);
    const size_t slash = view.find('/');
    const std::string_view rootName = view.substr(0, slash);
    for (const auto& root : m_rootKeys) {
        if (root->GetName() != rootName)
            continue;
        return slash == std::string_view::npos ? root.get() : root->FindKey(view.substr(slash + 1));
    }
    return nullptr;
}

RegistryValueBase* Registry::FindValue(const std::string& path) const {
    const std::string_view view(path);
    const size_t slash = view.find('/');
    if (slash == std::string_view::npos)
        return nullptr;
    const std::string_view rootName = view.substr(0, slash);
    for (const auto& root : m_rootKeys) {
        if (root->GetName() == rootName)
            return root->FindValue(view.substr(slash + 1));
    }
    return nullptr;
}

RegistryValueBase* Registry::GetOrCreateValue(const std::string& path, int typeCode) {
    const size_t slash = path.find('/');
    if (slash == std::string::npos)
        return nullptr;
    const std::string rootName = path.substr(0, slash);
    Key* root = FindKey(rootName);
    if (!root)
        root = AddKey(rootName);
    return root->GetOrCreateValue(path.substr(slash + 1), typeCode);
}

// --- Options file ------------------------------------------------------------------------------

void Registry::SetConfigFile(const std::string& path) {
    m_configFile = path;
    ReadInterfaceSettings();
}

bool Registry::WriteOptionsFile() {
    // The text goes to a new file that then replaces the old one: a crash or a full disk during the save
    // leaves the earlier settings whole. The CR LF line ends are written explicitly.
    std::ostringstream text(std::ios::binary);
    WriteOptionsText(text, FindKey("config"));
    // Only a regular file is replaced (through a link, the file it names): never a device or a folder.
    std::string target = m_configFile;
    struct stat info {};
    if (!target.empty() && lstat(target.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        char* resolved = realpath(target.c_str(), nullptr);
        target = resolved ? resolved : std::string();
        free(resolved);
    }
    const bool replaceable = !target.empty() && (stat(target.c_str(), &info) != 0 ? errno == ENOENT : S_ISREG(info.st_mode));
    if (!replaceable || !text || !NetFolders::WriteFileAtomically(target, text.str(), true)) {
        LogWarning("Unable to save the options file: " + m_configFile);
        return false;
    }
    return true;
}

// --- Log ---------------------------------------------------------------------------------------

void Registry::_LogCategory(const char* prefix, const std::string& message, bool raiseWarning) {
    if (raiseWarning) {
        m_warning = true;
        m_uiUpdate = true;
    }
    LogLine(prefix + message);
}

void Registry::LogContent(const std::string& message) {
    if (m_contentWarnings)
        _LogCategory("CONTENT: ", message, true);
}

void Registry::LogInfo(const std::string& message) {
    if (m_contentInfo)
        _LogCategory("INFO: ", message, false);
}

void Registry::LogPerformance(const std::string& message) {
    if (m_performanceWarnings)
        _LogCategory("PERFORMANCE: ", message, false);
}

void Registry::LogWarning(const std::string& message) {
    _LogCategory("WARNING: ", message, true);
}

void Registry::LogError(const std::string& message) {
    _LogCategory("ERROR: ", message, true);
}

void Registry::Log(const std::string& message) {
    LogLine(message);
}

void Registry::LogLine(const std::string& text) {
    {
        std::lock_guard<std::mutex> lock(m_logMutex);
        AppendLog(text);
        AppendLog("\n");
    }
    if (!m_debugOutput)
        return;
    WriteDebugOutput(text);
    WriteDebugOutput("\n");
}

void Registry::LogText(const std::string& text) {
    {
        std::lock_guard<std::mutex> lock(m_logMutex);
        AppendLog(text);
    }
    if (m_debugOutput)
        WriteDebugOutput(text);
}

void Registry::AppendLog(const std::string& text) {
    size_t begin = 0;
    for (size_t lineFeed = text.find('\n'); lineFeed != std::string::npos;
         lineFeed = text.find('\n', begin)) {
        m_logText.append(text, begin, lineFeed - begin);
        m_logText += "\r\n";
        begin = lineFeed + 1;
    }
    m_logText.append(text, begin, std::string::npos);
    m_logChanged = true;
}

std::string Registry::TakeLogText() {
    std::lock_guard<std::mutex> lock(m_logMutex);
    std::string text;
    text.swap(m_logText);
    return text;
}

std::string Registry::GetLogText() {
    std::lock_guard<std::mutex> lock(m_logMutex);
    return m_logText;
}

// --- Cached switches ---------------------------------------------------------------------------

void Registry::ReadInterfaceSettings() {
    GetSetting("config/interface/autoCenterOfRotation", m_autoCenterOfRotation);
    GetSetting("config/interface/strictConformance", m_strictConformance);
    GetSetting("config/interface/contentWarnings", m_contentWarnings);
    GetSetting("config/interface/contentInfo", m_contentInfo);
    GetSetting("config/interface/performanceWarnings", m_performanceWarnings);
    GetSetting("config/rendering/waitForResources", m_waitForResources);
}

// --- Lists -------------------------------------------------------------------------------------

void Registry::NotifyBrowserListeners(int eventId) {
    // A listener may add or remove listeners while it is told; walk a copy.
    const std::vector<BrowserEventListenerBase*> listeners = m_browserListeners;
    for (BrowserEventListenerBase* listener : listeners)
        listener->BrowserChanged(eventId);
}

void Registry::SetPendingNode(NodeBase* node) {
    m_pendingNode = node;
}

// --- Names and texts ---------------------------------------------------------------------------

void Registry::BuildSystemInformation() {
    const SystemProbes probes;
    ScreenMetrics metrics;
    if (QueryScreenMetrics(metrics)) {
        m_systemProperties->screenWidth = metrics.width;
        m_systemProperties->screenHeight = metrics.height;
        m_systemProperties->screenDpi = metrics.dpi;
    }
    SystemInformation::Screen screen;
    screen.width = m_systemProperties->screenWidth;
    screen.height = m_systemProperties->screenHeight;
    screen.dpi = m_systemProperties->screenDpi;
    m_systemInformation =
        SystemInformation::Build(m_displayName, m_versionText, probes, screen, *m_systemProperties);
}

void Registry::SetStatusText(const std::string& text) {
    m_statusText = text;
    m_statusChanged = true;
}

// --- Compatibility version ---------------------------------------------------------------------

float Registry::GetCompatibilityVersion() const {
    std::lock_guard<std::mutex> lock(m_compatibilityMutex);
    return m_compatibilityVersion;
}

void Registry::SetCompatibilityVersion(float version) {
    std::lock_guard<std::mutex> lock(m_compatibilityMutex);
    m_compatibilityVersion = version;
}

void Registry::ResetCompatibilityVersion() {
    SetCompatibilityVersion(kNoCompatibilityVersion);
}

// --- Navigation types --------------------------------------------------------------------------

int16_t Registry::GetNavigationTypeId(const std::string& name) const {
    std::lock_guard<std::mutex> lock(m_navigationMutex);
    const auto found = m_navigationIds.find(name);
    return found == m_navigationIds.end() ? int16_t{-1} : found->second;
}

void Registry::ClearNavigationTypes() {
    std::lock_guard<std::mutex> lock(m_navigationMutex);
    m_navigationIds.clear();
    m_navigationNames.clear();
    m_navigationCollision.clear();
    m_navigationGravity.clear();
    m_navigationObjectFocus.clear();
}

int16_t Registry::RegisterNavigationType(const std::string& name, bool collision, bool gravity,
                                         bool objectFocus) {
    std::lock_guard<std::mutex> lock(m_navigationMutex);
    const auto found = m_navigationIds.find(name);
    if (found != m_navigationIds.end()) {
        const auto index = static_cast<size_t>(found->second);
        m_navigationCollision[index] = collision;
        m_navigationGravity[index] = gravity;
        m_navigationObjectFocus[index] = objectFocus;
        return found->second;
    }
    if (m_navigationNames.size() >= static_cast<size_t>(INT16_MAX))
        return -1;
    const auto id = static_cast<int16_t>(m_navigationNames.size());
    m_navigationIds.emplace(name, id);
    m_navigationNames.push_back(name);
    m_navigationCollision.push_back(collision);
    m_navigationGravity.push_back(gravity);
    m_navigationObjectFocus.push_back(objectFocus);
    return id;
}

} // namespace core
