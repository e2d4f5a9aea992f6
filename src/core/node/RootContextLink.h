#pragma once

#include <atomic>

namespace core {

class RootContext;

// The root context of the nodes made for it, counted by them; a context that is gone leaves it empty, so a
// node that outlives its world finds no context rather than a freed one.
class RootContextLink {
public:
    // `node` is the context as a node, the address its nodes know it by.
    RootContextLink(RootContext* context, const void* node) : m_context(context), m_former(node) {}
    RootContextLink(const RootContextLink&) = delete;
    RootContextLink& operator=(const RootContextLink&) = delete;

    RootContext* Get() const { return m_context; }
    // Whether the address is that of the context once linked and now gone (compared, never followed).
    bool IsGone(const void* node) const { return !m_context && node == m_former; }
    void Cut() { m_context = nullptr; }
    RootContextLink* Share() {
        m_references.fetch_add(1, std::memory_order_relaxed);
        return this;
    }
    void Release() {
        if (m_references.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }

private:
    RootContext* m_context;
    const void* m_former;
    std::atomic<int> m_references{1};
};

} // namespace core
