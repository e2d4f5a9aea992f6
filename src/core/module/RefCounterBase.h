#pragma once

#include <cstdint>

namespace core {

// Intrusive reference count shared by nodes, modules, script engines and script
// values. The count is deliberately not atomic: every change happens on the main
// thread or under the scene lock.
class RefCounterBase {
public:
    RefCounterBase() = default;
    RefCounterBase(const RefCounterBase&) : m_refCount(0) {}
    RefCounterBase& operator=(const RefCounterBase&) { return *this; }
    virtual ~RefCounterBase();

    void AddRef() { ++m_refCount; }
    // Drops one reference and deletes the object when none is left.
    void Release() {
        if (--m_refCount == 0)
            delete this;
    }
    int32_t GetRefCount() const { return m_refCount; }

private:
    int32_t m_refCount = 0;
};

} // namespace core
