#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/ApplicationBase.h"

namespace core {

class JoystickInteractor;
class ExternalJava;
class MouseInteractor;
class SAIBrowserListeners;
class SAIHeldNodes;
class TouchGestureInteractor;

// The application object the engine's factory makes.
class Application final : public ApplicationBase {
public:
    Application(const std::string& displayName, const std::string& programName, const std::string& versionText);
    ~Application() override;

    bool Initialize(bool standalone, void* moduleInstance, int showCommand, const std::string& configurationPath,
                    const std::string& installFolder) override;
    bool Start(int allowIntro, bool unused) override;
    void Run() override;
    void Shutdown() override;
    intptr_t WindowProc(uintptr_t window, uint32_t message, uintptr_t wParam, intptr_t lParam, bool* handled) override;
    bool CreateNodeTable() override;
    void CreateWindows() override;
    bool InitJava(int port) override;

    // The arguments a stand-alone start reads instead of the process's own (tests).
    void SetArguments(std::vector<std::string> arguments) { m_arguments = std::move(arguments); m_argumentsGiven = true; }
    const std::string& GetStartFile() const { return m_startFile; }
    const std::string& GetUserFolder() const { return m_userFolder; }
    // The browser listeners embedding pages registered through the scene-access messages.
    SAIBrowserListeners& GetSAIBrowserListeners();
    // The nodes embedding pages' objects hold through the scene-access messages.
    SAIHeldNodes& GetSAIHeldNodes();
    // Set when the run or the shutdown met an unexpected failure; the windows then do nothing more.
    static bool HasFailed();

private:
    // True when "-c" named the settings file.
    bool ReadArguments(std::string& settingsFile, bool& saveToUserCopy);
    void RegisterModules();

    std::string m_programName;
    std::string m_userFolder;
    std::vector<std::string> m_arguments;
    bool m_argumentsGiven = false;
    MouseInteractor* m_mouseInteractor = nullptr;
    JoystickInteractor* m_joystickInteractor = nullptr;
    TouchGestureInteractor* m_touchInteractor = nullptr;
    std::unique_ptr<SAIBrowserListeners> m_saiListeners;
    std::unique_ptr<SAIHeldNodes> m_saiHeldNodes;
    std::unique_ptr<ExternalJava> m_externalJava;
};

} // namespace core
