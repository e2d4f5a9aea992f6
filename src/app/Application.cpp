#include "app/Application.h"

#include <climits>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

#include "app/MainWindow.h"
#include "app/WindowManager.h"
#include "app/sai/SAIListeners.h"
#include "core/module/ModuleBase.h"
#include "core/module/RenderEngineBase.h"
#include "core/nodetable/NodeTable.h"
#include "core/scene/RootNode.h"
#include "image/ImageLoaders.h"
#include "io/SceneReaders.h"
#include "java/ExternalJava.h"
#include "java/JavaScriptEngines.h"
#include "io/SceneWriters.h"
#include "media/MediaModules.h"
#include "nodes/registry/NodeFactoryInitializer.h"
#include "platform/gtk/UiFrame.h"
#include "render/opengl/OpenGLRenderEngine.h"
#include "runtime/Avatar.h"
#include "runtime/FreeCacheVisitor.h"
#include "physics/collision/SWCollisionDetector.h"
#include "physics/ode/PhysicsEngineLibrary.h"
#include "physics/picking/RayIntersector.h"
#include "runtime/Joystick.h"
#include "runtime/JoystickInteractor.h"
#include "runtime/KeyboardInteractor.h"
#include "runtime/MouseInteractor.h"
#include "script/bindings/ScriptEngines.h"
#include "runtime/NavigationProfile.h"
#include "runtime/SceneManager.h"
#include "runtime/TouchGestureInteractor.h"
#include "script/ecma/ECMAScriptLoader.h"
#include "services/Registry.h"
#include "services/media/MediaType.h"
#include "services/net/DownloadManager.h"
#include "services/settings/OptionsFile.h"
#include "services/util/FileUtils.h"

namespace core {

namespace {

bool g_failed = false;

// Each acknowledgement follows the notice its library asks for.
constexpr const char* kCredits =
    "ThirdParty (e):\r\n"
    "Portions of this software are copyright (c) The FreeType Project (www.freetype.org). All rights reserved.\r\n"
    "This software uses FTGL, copyright (c) Henry Maddocks and Sam Hocevar.\r\n"
    "This software is based in part on the work of the Independent JPEG Group.\r\n"
    "This software uses libpng, copyright (c) the PNG Reference Library Authors.\r\n"
    "This product includes software developed by the OpenSSL Project for use in the OpenSSL Toolkit "
    "(http://www.openssl.org/).\r\n";

std::vector<std::string> ProcessArguments() {
    std::vector<std::string> arguments;
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    std::string argument;
    bool first = true;
    while (std::getline(file, argument, '\0')) {
        if (!first)
            arguments.push_back(argument);
        first = false;
    }
    return arguments;
}

bool FileExists(const std::string& path) {
    double modified = 0.0;
    int32_t size = 0;
    return StatFile(path, modified, size);
}

std::vector<std::string> SplitPath(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', start)) {
        if (slash > start)
            parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

// "-c FILE": an absolute name as it is, a relative one in the folder the program was started in, read and
// written there even when it does not exist yet.
std::string SettingsPathFromArgument(const std::string& file) {
    if (file.empty() || file.front() == '/')
        return file;
    std::error_code error;
    const std::filesystem::path started = std::filesystem::current_path(error);
    return error ? file : (started / file).lexically_normal().string();
}

} // namespace

Application::Application(const std::string& displayName, const std::string& programName,
                         const std::string& versionText)
    : ApplicationBase(displayName, versionText), m_programName(programName) {}

Application::~Application() = default;

SAIBrowserListeners& Application::GetSAIBrowserListeners() {
    if (!m_saiListeners)
        m_saiListeners = std::make_unique<SAIBrowserListeners>(m_registry);
    return *m_saiListeners;
}

SAIHeldNodes& Application::GetSAIHeldNodes() {
    if (!m_saiHeldNodes)
        m_saiHeldNodes = std::make_unique<SAIHeldNodes>();
    return *m_saiHeldNodes;
}

bool Application::HasFailed() {
    return g_failed;
}

bool Application::Initialize(bool standalone, void* moduleInstance, int showCommand,
                             const std::string& configurationPath, const std::string& installFolder) {
    (void)moduleInstance;
    (void)showCommand;
    m_registry = new Registry();
    Avatar::RegisterFactory(*m_registry);
    FreeCacheVisitor::Register();
    m_sceneManager = new SceneManager(m_registry);
    m_registry->SetSceneManager(m_sceneManager);
    m_downloadManager = new DownloadManager(m_registry);
    m_registry->SetDownloadManager(m_downloadManager);
    m_registry->standalone = standalone;
    if (!installFolder.empty())
        m_registry->SetInstallFolder(installFolder.back() == '/' ? installFolder : installFolder + "/");
    m_registry->SetVersionText(m_versionText);
    m_registry->SetDisplayName(m_displayName);
    m_registry->BuildSystemInformation();
    m_registry->SetCreditsText(m_registry->GetCreditsText() + kCredits);

    const std::string appData = GetUserAppDataFolder();
    m_userFolder = appData + "/Kelvra/" + m_programName + "/";
    m_registry->SetRecentFilesPath(m_userFolder + "RecentFiles.tmp");
    const std::string userSettings = m_userFolder + configurationPath;
    std::string settingsFile = userSettings;
    bool saveToUserCopy = false;
    if (!FileExists(userSettings)) {
        CreateDirectories(appData, SplitPath("Kelvra/" + m_programName + "/" + configurationPath));
        settingsFile = m_registry->GetInstallFolder() + configurationPath;
        saveToUserCopy = true;
    }
    bool settingsNamed = false;
    if (standalone)
        settingsNamed = ReadArguments(settingsFile, saveToUserCopy);
    // A settings file of one's own that does not exist yet is no fault: the first save writes it.
    if (!settingsNamed || FileExists(settingsFile))
        ReadOptionsFile(settingsFile, *m_registry);
    m_registry->SetConfigFile(saveToUserCopy ? userSettings : settingsFile);
    NavigationProfile::ReadNavigationModes(*m_registry);
    return true;
}

bool Application::ReadArguments(std::string& settingsFile, bool& saveToUserCopy) {
    const std::vector<std::string> arguments = m_argumentsGiven ? m_arguments : ProcessArguments();
    bool settingsNamed = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == "-c") {
            if (i + 1 >= arguments.size())
                continue;
            settingsFile = SettingsPathFromArgument(arguments[++i]);
            saveToUserCopy = false;
            settingsNamed = true;
            continue;
        }
        char resolved[PATH_MAX];
        if (realpath(arguments[i].c_str(), resolved))
            m_startFile = resolved;
    }
    return settingsNamed;
}

void Application::RegisterModules() {
    m_registry->RegisterModule(kModuleRenderEngine,
                               [](Registry* registry) -> ModuleBase* { return new OpenGLRenderEngine(registry); });
    RegisterSceneReaders(*m_registry);
    RegisterScriptLoader(*m_registry);
    RegisterImageLoaders(*m_registry);
    RegisterMediaModules(*m_registry);
    RegisterSceneWriters(*m_registry);
    picking::RegisterRayIntersector(*m_registry);
    RegisterCollisionDetector(*m_registry);
    RegisterPhysicsEngine(*m_registry);
    // Java first: its factory hands every other source to the own interpreter.
    RegisterJavaScriptEngines(*m_registry);
    RegisterScriptEngines(*m_registry);
    Joystick::RegisterFactory(*m_registry);
}

bool Application::Start(int allowIntro, bool) {
    RegisterModules();
    m_sceneManager->CreateEmptyScene();
    CreateNodeTable();
    m_registry->CollectMediaTypes();
    MediaType viewpoints(kModuleModelLoader, "Viewpoint File");
    viewpoints.AddExtension("kvf");
    viewpoints.AddMimeType("model/kvf");
    m_registry->AddMediaType(viewpoints);
#if defined(__x86_64__) || defined(__i386__)
    // Every floating-point exception masked, rounding to nearest, whatever a library left behind.
    _mm_setcsr(0x1F80);
#endif
    // The frame updates the interactors in the order they are made.
    m_mouseInteractor = new MouseInteractor(m_registry);
    m_keyboardInteractor = new KeyboardInteractor(m_registry);
    m_joystickInteractor = new JoystickInteractor(m_registry);
    m_touchInteractor = new TouchGestureInteractor(m_registry);
    CreateWindows();
    if (m_mainWindow) {
        m_mainWindow->SetMouseInteractor(m_mouseInteractor);
        m_mainWindow->SetTouchInteractor(m_touchInteractor);
    }
    if (m_registry->standalone) {
        // An unattended run (a test, a measurement) ends by itself after this many frames.
        if (const char* limit = std::getenv("KELVRA_FRAME_LIMIT"))
            m_windowManager->SetFrameLimit(std::strtoull(limit, nullptr, 10));
        m_mainWindow->StartUpdateCheck();
    }
    const std::string& install = m_registry->GetInstallFolder();
    m_mainWindow->OpenLoadingScene(install + "Loader/loading.wrl");
    bool showIntro = true;
    m_registry->GetSetting("config/startUp/showIntro", showIntro);
    if (m_startFile.empty()) {
        if (showIntro && allowIntro != 0)
            m_mainWindow->LoadUrl(install + "Intro/kelvra.wrl", std::string(), std::string(), false, false,
                                  std::string());
    } else {
        m_mainWindow->LoadUrl(m_startFile, std::string(), std::string(), true, true, std::string());
    }
    return true;
}

void Application::Run() {
    try {
        ApplicationBase::Run();
    } catch (...) {
        g_failed = true;
        platform::ShowMessageBox("Kelvra Player encountered an unknown problem and is shutting down.",
                                 "Kelvra Player Error", true);
        m_registry->Log("Kelvra Player performed an illegal operation and is shutting down.");
    }
}

intptr_t Application::WindowProc(uintptr_t, uint32_t message, uintptr_t wParam, intptr_t lParam, bool* handled) {
    intptr_t result = 0;
    if (m_mainWindow && !g_failed)
        result = m_mainWindow->HandleRenderMessage(message, wParam, lParam, m_registry->modifierKeys);
    if (handled)
        *handled = m_mainWindow && !g_failed && m_mainWindow->WasMessageHandled();
    return result;
}

void Application::Shutdown() {
    try {
        if (m_registry)
            m_sceneManager = static_cast<SceneManager*>(m_registry->GetSceneManager());
        if (m_windowManager && m_windowManager->GetMainWindow()) {
            OWindow* window = m_windowManager->GetMainWindow();
            window->ReleaseWorldObjects();
            window->MakeRenderContextCurrent();
            if (RenderEngineBase* engine = window->GetRenderEngine())
                engine->ResetCaches();
        }
        m_saiListeners.reset();
        m_saiHeldNodes.reset();
        m_externalJava.reset();
        if (m_sceneManager) {
            m_registry->SetSceneManager(nullptr);
            delete m_sceneManager;
            m_sceneManager = nullptr;
            m_registry->SetCurrentScene(nullptr);
            m_registry->SetNavigationScene(nullptr);
        }
        delete m_nodeFactoryInitializer;
        m_nodeFactoryInitializer = nullptr;
        if (m_registry)
            m_registry->SetNodeFactoryInitializer(nullptr);
        delete m_nodeTable;
        m_nodeTable = nullptr;
        if (m_registry)
            m_registry->SetNodeTable(nullptr);
        if (m_windowManager) {
            m_windowManager->Close();
            delete m_windowManager;
            m_windowManager = nullptr;
            m_registry->SetWindowManager(nullptr);
        }
        delete m_mainWindow;
        m_mainWindow = nullptr;
        delete m_keyboardInteractor;
        m_keyboardInteractor = nullptr;
        delete m_mouseInteractor;
        m_mouseInteractor = nullptr;
        delete m_joystickInteractor;
        m_joystickInteractor = nullptr;
        delete m_touchInteractor;
        m_touchInteractor = nullptr;
        if (m_downloadManager) {
            m_registry->SetDownloadManager(nullptr);
            delete m_downloadManager;
            m_downloadManager = nullptr;
        }
        delete m_registry;
        m_registry = nullptr;
        // The toolkit's own windows go with the last events they were sent.
        platform::DispatchAllUiEvents();
    } catch (...) {
        g_failed = true;
        std::exit(0);
    }
}

bool Application::CreateNodeTable() {
    ApplicationBase::CreateNodeTable();
    return true;
}

void Application::CreateWindows() {
    ApplicationBase::CreateWindows();
}

// A started link stays as it is; a failed one is replaced by a new attempt.
bool Application::InitJava(int port) {
    if (m_externalJava && m_externalJava->IsStarted())
        return true;
    m_externalJava = std::make_unique<ExternalJava>(m_registry);
    return m_externalJava->Start(port);
}

} // namespace core
