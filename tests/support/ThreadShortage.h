#pragma once

#include <pthread.h>

#include <cstddef>

namespace testsupport {

// While one lives, no new thread of the process can be had: every thread made with the default attributes
// asks for a stack larger than any address space, so its creation fails as when the system has no threads
// left (EAGAIN, std::system_error from std::thread). Limits on processes do not bind the tests, which may
// run as root. Threads that run already are not touched.
class ThreadShortage {
public:
    ThreadShortage() {
        m_saved = pthread_getattr_default_np(&m_previous) == 0;
        pthread_attr_t huge;
        pthread_attr_init(&huge);
        pthread_attr_setstacksize(&huge, size_t{1} << 50);
        pthread_setattr_default_np(&huge);
        pthread_attr_destroy(&huge);
    }
    ~ThreadShortage() {
        if (m_saved) {
            pthread_setattr_default_np(&m_previous);
            pthread_attr_destroy(&m_previous);
        }
    }
    ThreadShortage(const ThreadShortage&) = delete;
    ThreadShortage& operator=(const ThreadShortage&) = delete;

private:
    pthread_attr_t m_previous{};
    bool m_saved = false;
};

} // namespace testsupport
