#pragma once

// Holds the calling thread and the main threads of other processes on one core for as long as it lives.
// On this shared machine one core can take up to 1.7 times as long as its neighbour for the same loop at
// the same moment, for seconds at a time, so two sides timed on different cores would carry that difference
// into their ratio. The threads that already run beside them (V8's workers, the collector's) keep
// the cores they had, so start those before pinning.

#include <sched.h>
#include <sys/types.h>

#include <vector>

namespace benchsupport {

class SameCore {
public:
    explicit SameCore(const std::vector<pid_t>& others) {
        if (sched_getaffinity(0, sizeof(m_mine), &m_mine) != 0)
            return;
        const int core = sched_getcpu();
        if (core < 0)
            return;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(core, &one);
        if (sched_setaffinity(0, sizeof(one), &one) != 0)
            return;
        m_pinned = true;
        for (pid_t other : others) {
            cpu_set_t theirs;
            if (other > 0 && sched_getaffinity(other, sizeof(theirs), &theirs) == 0 &&
                sched_setaffinity(other, sizeof(one), &one) == 0)
                m_others.push_back({other, theirs});
        }
    }

    ~SameCore() {
        for (const Other& other : m_others)
            sched_setaffinity(other.thread, sizeof(other.mask), &other.mask);
        if (m_pinned)
            sched_setaffinity(0, sizeof(m_mine), &m_mine);
    }

    SameCore(const SameCore&) = delete;
    SameCore& operator=(const SameCore&) = delete;

private:
    struct Other {
        pid_t thread;
        cpu_set_t mask;
    };
    cpu_set_t m_mine;
    bool m_pinned = false;
    std::vector<Other> m_others;
};

} // namespace benchsupport
