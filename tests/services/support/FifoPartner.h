#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>

namespace testsupport {

// Runs `work`, which may open the FIFO at `fifo`; true when it ended by itself. When it has not ended after
// a while, a partner opens the FIFO's other end (`partnerFlags`: O_WRONLY frees an open for reading,
// O_RDONLY one for writing) and goes, so that a blocked open returns and the test fails instead of hanging.
inline bool EndsWithoutAPartner(const std::string& fifo, const std::function<void()>& work, int partnerFlags) {
    auto running = std::async(std::launch::async, work);
    const bool ended = running.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    if (!ended) {
        const int partner = open(fifo.c_str(), partnerFlags | O_NONBLOCK);
        if (partner >= 0)
            close(partner);
    }
    running.get();
    return ended;
}

} // namespace testsupport
