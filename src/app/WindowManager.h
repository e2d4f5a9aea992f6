#pragma once

#include <cstdint>
#include <string>

namespace core {

class ConsoleWindow;
class OptionsWindow;
class OWindow;
class Registry;
struct SceneFrameCounts;

// The frame statistics of every window manager: the means over blocks of 100 drawn frames.
struct FrameStatistics {
    int frames = 0;
    double totalMilliseconds = 0.0;
    long routes = 0;
    long timers = 0;
    long prepareEvents = 0;
    long eventsProcessed = 0;
    long followers = 0;
    long joysticks = 0;
    long networkSensors = 0;
    long kelvraSensors = 0;
    long webSocketSensors = 0;

    // "Simulation time: ..." with the counters that are not 0.
    std::string Format() const;
    // Adds one frame's counts.
    void Add(const SceneFrameCounts& counts);
};

// Owns the program's message loop and the one function that advances the world by a frame, and
// holds the console and options windows.
class OWindowManager {
public:
    explicit OWindowManager(Registry* registry);
    OWindowManager(const OWindowManager&) = delete;
    OWindowManager& operator=(const OWindowManager&) = delete;
    virtual ~OWindowManager();

    virtual void SetOptionsWindow(OptionsWindow* window) = 0;
    virtual void SetConsoleWindow(ConsoleWindow* window) = 0;
    virtual void Close();
    virtual void Run() = 0;
    virtual bool Quit();
    virtual OWindow* SetMainWindow(OWindow* window);
    virtual void RemoveWindow(OWindow* window);
    virtual OWindow* GetMainWindow() const { return m_mainWindow; }
    virtual ConsoleWindow* GetConsoleWindow() const { return m_consoleWindow; }
    virtual OptionsWindow* GetOptionsWindow() const { return m_optionsWindow; }
    virtual void UpdateFrame();
    virtual void RefreshConsole();
    virtual void ResizeMainWindow(int width, int height);
    virtual void ShowConsole(void* parent);
    virtual void HideConsole();
    virtual void ShowOptions(void* parent);
    virtual void HideOptions();
    virtual bool IsConsoleVisible() const;
    virtual bool IsOptionsVisible() const;
    virtual void SetMaxFrameRate(int framesPerSecond);

    // Applies "config/interface/maxFPS" again (after a world load ran at the loading rate).
    void ApplyMaxFrameRateSetting();
    int GetMaxFrameRate() const { return m_maxFrameRate; }
    float GetMinimumFramePeriod() const { return m_minimumFramePeriod; }
    bool IsQuitting() const { return m_quit; }
    // While recording: event time advances by exactly one recording step per frame.
    void SetFixedStep(bool on) { m_fixedStep = on; }
    // Lets the loop run again and end after this many more drawn frames (0: no limit); for unattended runs.
    void SetFrameLimit(uint64_t frames) {
        m_frameLimit = frames > 0 ? m_framesDrawn + frames : 0;
        m_quit = false;
    }
    uint64_t GetFramesDrawn() const { return m_framesDrawn; }

    static FrameStatistics& Statistics();

protected:
    Registry* m_registry = nullptr;
    OWindow* m_mainWindow = nullptr;
    ConsoleWindow* m_consoleWindow = nullptr;
    OptionsWindow* m_optionsWindow = nullptr;
    bool m_quit = false;
    float m_minimumFramePeriod = 1.0f / 70.0f;
    int m_maxFrameRate = 70;
    bool m_inFrame = false;
    double m_lastFrameTime = 0.0;
    bool m_fixedStep = false;
    uint64_t m_frameLimit = 0;
    uint64_t m_framesDrawn = 0;
};

class WindowManager final : public OWindowManager {
public:
    explicit WindowManager(Registry* registry);
    ~WindowManager() override;

    void SetOptionsWindow(OptionsWindow* window) override;
    void SetConsoleWindow(ConsoleWindow* window) override;
    // Runs the toolkit's events and, whenever none is waiting, a frame; until Quit.
    void Run() override;
};

} // namespace core
