#include "app/WindowManager.h"

#include <chrono>
#include <exception>
#include <mutex>
#include <sstream>
#include <thread>

#include "app/ConsoleWindow.h"
#include "app/OWindow.h"
#include "app/OptionsWindow.h"
#include "core/module/RenderEngineBase.h"
#include "core/module/SPtr.h"
#include "platform/StopSignals.h"
#include "platform/gtk/UiFrame.h"
#include "runtime/SceneFrame.h"
#include "runtime/SceneManager.h"
#include "services/Registry.h"
#include "services/util/HighResolutionTimer.h"
#include "services/util/TimeValues.h"

namespace core {

namespace {

constexpr int kDefaultMaxFrameRate = 70;
constexpr int kStatisticsBlock = 100;

} // namespace

std::string FrameStatistics::Format() const {
    std::ostringstream text;
    text << "Simulation time: " << totalMilliseconds / kStatisticsBlock << " ms (" << 100000.0 / totalMilliseconds
         << " fps)";
    const std::pair<long, const char*> counters[] = {
        {routes, " routes"},
        {timers, " active timers"},
        {prepareEvents, " prepareEvents"},
        {eventsProcessed, " eventsProcessed"},
        {followers, " active followers"},
        {joysticks, " active joystics"},
        {networkSensors, " active network sensors"},
        {kelvraSensors, " active kelvra sensors"},
        {webSocketSensors, " active web socket sensors"},
    };
    for (const auto& [count, label] : counters)
        if (count > 0)
            text << ", " << count / kStatisticsBlock << label;
    return text.str();
}

void FrameStatistics::Add(const SceneFrameCounts& counts) {
    routes += counts.routes;
    timers += counts.timers;
    prepareEvents += counts.prepareEvents;
    eventsProcessed += counts.eventsProcessed;
    followers += counts.followers;
    joysticks += counts.joysticks;
    networkSensors += counts.networkSensors;
    kelvraSensors += counts.kelvraSensors;
    webSocketSensors += counts.webSocketSensors;
}

FrameStatistics& OWindowManager::Statistics() {
    static FrameStatistics statistics;
    return statistics;
}

OWindowManager::OWindowManager(Registry* registry) : m_registry(registry), m_lastFrameTime(TimeNow()) {
    ApplyMaxFrameRateSetting();
}

OWindowManager::~OWindowManager() = default;

void OWindowManager::Close() {
    if (m_mainWindow)
        m_mainWindow->Close();
    if (m_consoleWindow) {
        m_consoleWindow->Close();
        delete m_consoleWindow;
        m_consoleWindow = nullptr;
    }
    if (m_optionsWindow) {
        m_optionsWindow->Close();
        delete m_optionsWindow;
        m_optionsWindow = nullptr;
    }
}

bool OWindowManager::Quit() {
    m_quit = true;
    return true;
}

OWindow* OWindowManager::SetMainWindow(OWindow* window) {
    m_mainWindow = window;
    ApplyMaxFrameRateSetting();
    return window;
}

void OWindowManager::RemoveWindow(OWindow* window) {
    if (m_mainWindow == window)
        m_mainWindow = nullptr;
}

void OWindowManager::ApplyMaxFrameRateSetting() {
    int rate = kDefaultMaxFrameRate;
    m_registry->GetSetting("config/interface/maxFPS", rate);
    SetMaxFrameRate(rate);
}

void OWindowManager::SetMaxFrameRate(int framesPerSecond) {
    m_maxFrameRate = framesPerSecond < 1 ? 1 : framesPerSecond;
    if (m_registry)
        m_registry->maxFrameRate = m_maxFrameRate;
    m_minimumFramePeriod = 1.0f / static_cast<float>(m_maxFrameRate);
    if (m_mainWindow)
        m_mainWindow->SetFrameTimer(static_cast<int>(m_minimumFramePeriod * 1000.0f), true);
}

void OWindowManager::UpdateFrame() {
    if (m_inFrame)
        return;
    double now = TimeNow();
    const double elapsed = now - m_lastFrameTime;
    if (m_minimumFramePeriod > elapsed) {
        const auto sleep = static_cast<long>((m_minimumFramePeriod - elapsed) * 1000.0);
        if (sleep > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(sleep));
            // The frame starts after the wait: timed from before it, every second frame would find the
            // period already spent and run at once, and the rate would settle far above the maximum.
            now = TimeNow();
        }
    }
    m_inFrame = true;
    if (m_fixedStep && m_mainWindow) {
        const int rate = m_mainWindow->GetRecordingFrameRate() > 0 ? m_mainWindow->GetRecordingFrameRate() : 25;
        m_registry->SetEventTime(m_registry->GetEventTime() + 1.0 / rate);
        m_registry->SetFrameTime(1.0f / static_cast<float>(rate));
    } else {
        m_registry->SetEventTime(now - m_registry->GetTimeOffset());
        const auto frameTime = static_cast<float>(now - m_lastFrameTime);
        m_registry->SetFrameTime(frameTime > 0.0f ? frameTime : 0.0f);
    }
    m_lastFrameTime = now;

    auto* scenes = static_cast<SceneManager*>(m_registry->GetSceneManager());
    RenderEngineBase* engine = m_mainWindow ? m_mainWindow->GetRenderEngine() : nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(scenes->GetSceneLock());
        if (IsConsoleVisible() && m_registry->LogChangedFlag().exchange(false))
            RefreshConsole();
        HighResolutionTimer timer;
        timer.Start();
        SceneFrameCounts counts;
        SceneFrame::Simulate(*m_registry, *scenes, &counts, engine);
        if (engine && engine->GetStatistics().enabled) {
            FrameStatistics& statistics = Statistics();
            statistics.totalMilliseconds += timer.GetElapsedMilliseconds();
            statistics.Add(counts);
            if (++statistics.frames >= kStatisticsBlock) {
                engine->GetStatistics().text = statistics.Format();
                statistics = FrameStatistics();
            }
        }
        if (m_mainWindow) {
            m_mainWindow->Render(true);
            // The frame's preprocess walk promotes a world that finished reading; it starts now.
            m_mainWindow->ActivatePromotedWorld();
        }
        m_registry->viewChanged = false;
    }
    if (m_mainWindow)
        m_mainWindow->AfterFrame();
    m_inFrame = false;
    ++m_framesDrawn;
    if (m_frameLimit > 0 && m_framesDrawn >= m_frameLimit)
        Quit();
}

void OWindowManager::RefreshConsole() {
    if (m_consoleWindow)
        m_consoleWindow->Refresh();
}

void OWindowManager::ResizeMainWindow(int width, int height) {
    if (m_mainWindow)
        m_mainWindow->Resize(width, height);
}

void OWindowManager::ShowConsole(void* parent) {
    if (m_consoleWindow)
        m_consoleWindow->Show(parent);
}

void OWindowManager::HideConsole() {
    if (m_consoleWindow)
        m_consoleWindow->Hide();
}

void OWindowManager::ShowOptions(void* parent) {
    if (m_optionsWindow)
        m_optionsWindow->Show(parent);
}

void OWindowManager::HideOptions() {
    if (m_optionsWindow)
        m_optionsWindow->Hide();
}

bool OWindowManager::IsConsoleVisible() const {
    return m_consoleWindow && m_consoleWindow->IsVisible();
}

bool OWindowManager::IsOptionsVisible() const {
    return m_optionsWindow && m_optionsWindow->IsVisible();
}

WindowManager::WindowManager(Registry* registry) : OWindowManager(registry) {}

WindowManager::~WindowManager() {
    delete m_optionsWindow;
    delete m_consoleWindow;
}

void WindowManager::SetOptionsWindow(OptionsWindow* window) {
    m_optionsWindow = window ? window : new OptionsWindow(m_registry);
    m_optionsWindow->Init();
}

void WindowManager::SetConsoleWindow(ConsoleWindow* window) {
    m_consoleWindow = window ? window : new ConsoleWindow(m_registry);
    m_consoleWindow->Init();
}

void WindowManager::Run() {
    const platform::StopSignalGuard stopSignals;
    bool stopping = false;
    std::exception_ptr failure;
    // A modal dialog runs a loop of its own: the frames go on behind it, at the same pace. A stop signal
    // closes the dialogs, as many as the program opens, until the stop reaches the loop below.
    const auto framePeriod = [this] { return static_cast<int>(m_minimumFramePeriod * 1000.0f); };
    const platform::UiModalTicker dialogFrames(framePeriod, [this, &stopping, &failure] {
        stopping = stopping || platform::TakeStopRequest();
        if (stopping || failure) {
            platform::CloseModalWindows();
            return;
        }
        // A frame that fails must not unwind through the toolkit's dialog loop, which would leave the
        // dialog's run state behind on a stack that is gone: the dialogs close, and the failure goes on
        // from the loop below.
        try {
            UpdateFrame();
        } catch (...) {
            failure = std::current_exception();
            platform::CloseModalWindows();
        }
    });
    while (!m_quit) {
        if (failure)
            std::rethrow_exception(failure);
        // Ctrl+C or SIGTERM: the program ends as File > Exit ends it, settings saved.
        if (stopping || platform::TakeStopRequest()) {
            Quit();
            break;
        }
        if (!platform::DispatchPendingUiEvent())
            UpdateFrame();
    }
}

} // namespace core
