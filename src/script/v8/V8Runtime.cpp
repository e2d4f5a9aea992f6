#include "script/v8/V8Runtime.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <libplatform/libplatform.h>
#include <v8.h>

namespace core {

namespace {

// The platform lives as long as the process: isolates of scripts may still be torn down at exit.
v8::Platform* g_v8Platform = nullptr;

// One thread watches every armed guard and ends the isolates whose time is up. Guards of one isolate nest
// (a script's call runs another script's call): only the innermost runs its clock, so a script is charged
// for its own time and never for the time of the calls it waits on; the outer clock resumes with what it
// had left when the inner guard is disarmed.
class V8Watchdog {
public:
    static V8Watchdog& Instance() {
        // Never destroyed: the thread waits on its members until the process ends.
        static V8Watchdog* watchdog = new V8Watchdog();
        return *watchdog;
    }

    uint64_t Arm(v8::Isolate* isolate, double seconds) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_started) {
            m_started = true;
            std::thread([this] { Run(); }).detach();
        }
        const auto now = std::chrono::steady_clock::now();
        std::vector<uint64_t>& nested = m_nesting[isolate];
        if (!nested.empty()) {
            Entry& outer = m_entries[nested.back()];
            if (!outer.fired && !outer.paused) {
                outer.paused = true;
                outer.remaining = outer.deadline - now;
            }
        }
        const uint64_t token = ++m_lastToken;
        const auto deadline =
            now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
        m_entries[token] = Entry{isolate, deadline, {}, false, false};
        nested.push_back(token);
        m_wake.notify_one();
        return token;
    }

    // True when the entry had fired; its termination, if still pending, is cancelled.
    bool Disarm(uint64_t token) {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_entries.find(token);
        if (it == m_entries.end())
            return false;
        v8::Isolate* isolate = it->second.isolate;
        const bool fired = it->second.fired;
        if (fired)
            isolate->CancelTerminateExecution();
        m_entries.erase(it);
        std::vector<uint64_t>& nested = m_nesting[isolate];
        nested.erase(std::remove(nested.begin(), nested.end(), token), nested.end());
        if (nested.empty()) {
            m_nesting.erase(isolate);
        } else {
            Entry& outer = m_entries[nested.back()];
            if (outer.paused) {
                outer.paused = false;
                outer.deadline = std::chrono::steady_clock::now() + outer.remaining;
                m_wake.notify_one();
            }
        }
        return fired;
    }

private:
    struct Entry {
        v8::Isolate* isolate;
        std::chrono::steady_clock::time_point deadline;
        std::chrono::steady_clock::duration remaining;
        bool fired;
        bool paused;
    };

    void Run() {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            auto next = std::chrono::steady_clock::time_point::max();
            const auto now = std::chrono::steady_clock::now();
            for (auto& [token, entry] : m_entries) {
                if (entry.fired || entry.paused)
                    continue;
                if (entry.deadline <= now) {
                    entry.fired = true;
                    entry.isolate->TerminateExecution();
                } else if (entry.deadline < next) {
                    next = entry.deadline;
                }
            }
            if (next == std::chrono::steady_clock::time_point::max())
                m_wake.wait(lock);
            else
                m_wake.wait_until(lock, next);
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::map<uint64_t, Entry> m_entries;
    // The armed guards of each isolate, innermost last.
    std::map<v8::Isolate*, std::vector<uint64_t>> m_nesting;
    uint64_t m_lastToken = 0;
    bool m_started = false;
};

} // namespace

void StartV8() {
    static std::once_flag once;
    std::call_once(once, [] {
        v8::V8::InitializeICU();
        // V8 chooses its worker threads. Its in-process stack dumping stays off, as this form of the call
        // defaults: its handlers would take the crash signals from the sanitizers, whose reports name the
        // file and line.
        g_v8Platform = v8::platform::NewDefaultPlatform().release();
        v8::V8::InitializePlatform(g_v8Platform);
        v8::V8::Initialize();
    });
}

V8RunGuard::V8RunGuard(v8::Isolate* isolate, double seconds)
    : m_isolate(isolate), m_token(V8Watchdog::Instance().Arm(isolate, seconds)),
      m_downloads(seconds, "the script's") {}

V8RunGuard::~V8RunGuard() {
    Finish();
}

bool V8RunGuard::Finish() {
    if (!m_finished) {
        m_finished = true;
        m_fired = V8Watchdog::Instance().Disarm(m_token);
    }
    (void)m_isolate;
    return m_fired;
}

} // namespace core
