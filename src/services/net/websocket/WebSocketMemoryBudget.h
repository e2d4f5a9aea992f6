#pragma once

#include <atomic>
#include <cstddef>

namespace core {

// The bytes that all the connections of one server may hold at once, received or waiting to be sent: a
// client's own bound keeps one client in check, this one keeps many of them from adding up.
class WebSocketMemoryBudget {
public:
    explicit WebSocketMemoryBudget(size_t limit) : m_limit(limit) {}

    // Takes n bytes of the budget; false, taking nothing, when they would pass the limit.
    bool Reserve(size_t n) {
        size_t used = m_used.load();
        do {
            if (n > m_limit || used > m_limit - n)
                return false;
        } while (!m_used.compare_exchange_weak(used, used + n));
        return true;
    }
    void Release(size_t n) { m_used -= n; }
    size_t GetUsed() const { return m_used.load(); }
    size_t GetLimit() const { return m_limit; }

private:
    const size_t m_limit;
    std::atomic<size_t> m_used{0};
};

} // namespace core
