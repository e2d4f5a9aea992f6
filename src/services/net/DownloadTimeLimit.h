#pragma once

#include <chrono>
#include <string>

namespace core {

class Registry;

// A time limit for the downloads this thread waits for. While one is alive, a download made on the
// thread, or a wait for one a handler runs, ends at its deadline; the innermost limit counts. A script's
// run sets one, so the files its calls wait for share the script's time and never hold a frame longer.
class DownloadTimeLimit {
public:
    using Clock = std::chrono::steady_clock;

    // Holder names whose time it is in messages ("the script's"); seconds is the limit it was given.
    DownloadTimeLimit(Clock::time_point deadline, double seconds, const char* holder);
    // Seconds from now.
    DownloadTimeLimit(double seconds, const char* holder);
    ~DownloadTimeLimit();
    DownloadTimeLimit(const DownloadTimeLimit&) = delete;
    DownloadTimeLimit& operator=(const DownloadTimeLimit&) = delete;

    // The innermost limit of this thread, or null.
    static const DownloadTimeLimit* Current();

    Clock::time_point Deadline() const { return m_deadline; }
    bool IsOver() const { return Clock::now() >= m_deadline; }
    // The line that tells of a download it stopped, the URL as messages show it: "<url> unavailable: the
    // script's time limit of 5 seconds ran out while it was downloading; the download was stopped".
    std::string StoppedText(const std::string& shownUrl) const;

private:
    Clock::time_point m_deadline;
    double m_seconds;
    const char* m_holder;
    const DownloadTimeLimit* m_outer;
};

// How long a call from outside any script (the Java and page interfaces) may wait for a file on the thread
// that runs the frames: as long as a script's run may take ("config/script/maxRunMilliseconds", 5 s by
// default).
double CallDownloadSeconds(Registry* registry);

} // namespace core
