#include "app/ApplicationBase.h"

#include <cstring>

#include "app/ConsoleWindow.h"
#include "app/MainWindow.h"
#include "app/OptionsWindow.h"
#include "app/WindowManager.h"
#include "app/WindowPlacement.h"
#include "core/module/PluginBase.h"
#include "core/nodetable/NodeTable.h"
#include "core/scene/RootNode.h"
#include "nodes/BuiltInNodeClasses.h"
#include "nodes/registry/NodeFactoryInitializer.h"
#include "nodes/registry/NodeFactoryList.h"
#include "platform/ScreenMetrics.h"
#include "runtime/KeyboardInteractor.h"
#include "services/Registry.h"
#include "services/media/FileDialogFilter.h"
#include "services/settings/Key.h"
#include "services/settings/RegistryValue.h"

namespace core {

namespace {

// Finds or makes a value of type T named `valueName` in the key at `keyPath`; false without the key.
template <class T>
bool SetKeyValue(Registry* registry, const std::string& keyPath, const std::string& valueName, const T& value) {
    Key* key = registry->FindKey(keyPath);
    if (!key) {
        registry->LogWarning("Registry key not found. Key name " + keyPath);
        return false;
    }
    for (size_t i = 0; i < key->GetValueCount(); ++i) {
        RegistryValueBase* existing = key->GetValue(i);
        if (existing->GetName() == valueName) {
            SetRegistryValue<T>(existing, value);
            return true;
        }
    }
    key->AddValue(new RegistryValue<T>(valueName, value));
    return true;
}

template <class T> void SetTypedValue(Registry* registry, const std::string& keyPath, int typeCode, const void* value) {
    SetRegistryValue<T>(registry->GetOrCreateValue(keyPath, typeCode), *static_cast<const T*>(value));
}

} // namespace

ApplicationBase::ApplicationBase(const std::string& displayName, const std::string& versionText)
    : m_displayName(displayName), m_versionText(versionText) {}

ApplicationBase::~ApplicationBase() {
    delete m_nodeFactoryInitializer;
    delete m_nodeTable;
    delete m_windowManager;
    delete m_mainWindow;
}

void ApplicationBase::Run() {
    if (m_windowManager)
        m_windowManager->Run();
}

void ApplicationBase::ReadWindowGeometry(int& x, int& y, int& width, int& height) const {
    m_registry->GetSetting("config/startUp/window/x", x);
    m_registry->GetSetting("config/startUp/window/y", y);
    m_registry->GetSetting("config/startUp/window/width", width);
    m_registry->GetSetting("config/startUp/window/height", height);
    ScreenMetrics screen;
    if (!QueryScreenMetrics(screen))
        return;
    WindowPlacement placement{x, y, width, height};
    placement.FitToScreen(static_cast<int>(screen.width), static_cast<int>(screen.height));
    x = placement.x;
    y = placement.y;
    width = placement.width;
    height = placement.height;
}

bool ApplicationBase::CreateMainWindow(uintptr_t parentWindow, int x, int y, int width, int height) {
    if (!m_mainWindow)
        return false;
    if (!parentWindow) {
        ReadWindowGeometry(x, y, width, height);
        if (!m_mainWindow->Create(x, y, width, height, m_displayName, false))
            return false;
    }
    m_mainWindow->CreateMenu();
    m_mainWindow->Activate(true);
    bool fullScreen = kStartFullscreenByDefault;
    m_registry->GetSetting("config/startUp/fullscreen", fullScreen);
    const bool result = m_mainWindow->AttachRenderSurface(parentWindow);
    if (fullScreen && !m_startFile.empty())
        m_mainWindow->SetFullScreen(true);
    m_windowCreated = true;
    return result;
}

bool ApplicationBase::LoadUrl(const std::string& url, const std::string& baseUrl, const std::string& extensionHint,
                              bool addToHistory, bool replaceWorld, const std::string& localFile) {
    if (m_mainWindow)
        m_mainWindow->LoadUrl(url, baseUrl, extensionHint, addToHistory, replaceWorld, localFile);
    return true;
}

bool ApplicationBase::LoadModelAsString(const std::string& text, const std::string& baseUrl,
                                        const std::string& typeName) {
    if (m_mainWindow)
        m_mainWindow->LoadModelAsString(text, baseUrl, typeName);
    return true;
}

Registry* ApplicationBase::GetRegistry() {
    return m_registry;
}

void ApplicationBase::AddRegistryKey(const std::string& name) {
    m_registry->AddKey(name.substr(0, name.find('\0')));
}

void ApplicationBase::SetRegistryValue(const std::string& typeName, const std::string& keyPath, const void* value) {
    if (!value || keyPath.find('/') == std::string::npos)
        return;
    if (typeName == "Bool")
        SetTypedValue<bool>(m_registry, keyPath, kRegistryBool, value);
    else if (typeName == "Char")
        SetTypedValue<char>(m_registry, keyPath, kRegistryChar, value);
    else if (typeName == "Int")
        SetTypedValue<int>(m_registry, keyPath, kRegistryInt, value);
    else if (typeName == "Float")
        SetTypedValue<float>(m_registry, keyPath, kRegistryFloat, value);
    else if (typeName == "String")
        SetTypedValue<std::string>(m_registry, keyPath, kRegistryString, value);
}

bool ApplicationBase::SetRegistryInt(const std::string& keyPath, const std::string& valueName, int value) {
    return SetKeyValue<int>(m_registry, keyPath, valueName, value);
}

bool ApplicationBase::SetRegistryString(const std::string& keyPath, const std::string& valueName,
                                        const std::string& value) {
    return SetKeyValue<std::string>(m_registry, keyPath, valueName, value);
}

Key* ApplicationBase::GetRegistryKey(const std::string& keyPath) {
    return m_registry->FindKey(keyPath);
}

void ApplicationBase::UpdateFrame() {
    if (m_windowManager)
        m_windowManager->UpdateFrame();
}

intptr_t ApplicationBase::WindowProc(uintptr_t, uint32_t, uintptr_t, intptr_t, bool* handled) {
    if (handled)
        *handled = false;
    return 0;
}

float ApplicationBase::GetFrameTime() {
    return m_registry->GetFrameTime();
}

void ApplicationBase::SetPlugin(PluginBase* plugin) {
    m_registry->SetPlugin(plugin);
}

OWindow* ApplicationBase::GetMainWindow() {
    if (m_mainWindow)
        return m_mainWindow;
    return m_windowManager ? m_windowManager->GetMainWindow() : nullptr;
}

bool ApplicationBase::IsStatusTextChanged() {
    return m_registry->StatusChangedFlag();
}

void ApplicationBase::SetStatusTextChanged(bool changed) {
    m_registry->StatusChangedFlag() = changed;
}

const std::string& ApplicationBase::GetStatusText() {
    return m_registry->GetStatusText();
}

std::string ApplicationBase::GetOpenFileFilter() {
    return BuildFileDialogFilter(m_registry->GetMediaTypes());
}

bool ApplicationBase::CreateNodeTable() {
    m_nodeTable = new NodeTable(m_registry);
    m_registry->SetNodeTable(m_nodeTable);
    // The sample nodes that give the factories their type numbers live only while the factories are made;
    // their context is never a scene and goes with them.
    SPtr<RootNode> sampleRoot(new RootNode(m_registry, nullptr));
    m_nodeFactoryInitializer = new NodeFactoryInitializer(m_registry, sampleRoot.Get(), BuiltInNodeClasses());
    m_registry->SetNodeFactoryInitializer(m_nodeFactoryInitializer);
    return true;
}

void ApplicationBase::CreateWindows() {
    m_windowManager = new WindowManager(m_registry);
    m_mainWindow = new MainWindow(m_registry);
    ConsoleWindow* console = m_withConsole ? new ConsoleWindow(m_registry) : nullptr;
    auto* options = new OptionsWindow(m_registry);
    m_registry->SetWindowManager(m_windowManager);
    if (console)
        m_windowManager->SetConsoleWindow(console);
    m_windowManager->SetOptionsWindow(options);
    m_windowManager->SetMainWindow(m_mainWindow);
    m_mainWindow->SetKeyboardInteractor(m_keyboardInteractor);
}

bool ApplicationBase::InitJava(int) {
    return false;
}

} // namespace core
