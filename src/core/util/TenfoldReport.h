#pragma once

#include <cstddef>

namespace core {

// When a count that only grows is worth saying again: at 1, 10, 100 and so on, so that something a peer
// can repeat without end costs a log line per tenfold, not one per event or per frame.
class TenfoldReport {
public:
    // True when the count has reached a further power of ten since the last time this said true.
    bool IsDue(size_t count) {
        size_t next = m_reported == 0 ? 1 : m_reported * 10;
        if (count < next)
            return false;
        while (count / 10 >= next)
            next *= 10;
        m_reported = next;
        return true;
    }

private:
    size_t m_reported = 0;
};

} // namespace core
