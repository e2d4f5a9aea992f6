#pragma once

#include <cstddef>
#include <functional>

namespace core {

// Holds one reference to a RefCounterBase-derived object. An object whose count
// returns to 0 is deleted at once; an object never held by an SPtr is not.
template <class T> class SPtr {
public:
    SPtr() = default;
    SPtr(std::nullptr_t) {}
    SPtr(T* object) : m_object(object) { _Acquire(); }
    SPtr(const SPtr& other) : m_object(other.m_object) { _Acquire(); }
    SPtr(SPtr&& other) noexcept : m_object(other.m_object) { other.m_object = nullptr; }
    template <class U> SPtr(const SPtr<U>& other) : m_object(other.Get()) { _Acquire(); }
    virtual ~SPtr() { _Drop(); }

    SPtr& operator=(const SPtr& other) { return *this = other.m_object; }
    SPtr& operator=(SPtr&& other) noexcept {
        if (this != &other) {
            T* old = m_object;
            m_object = other.m_object;
            other.m_object = nullptr;
            if (old)
                old->Release();
        }
        return *this;
    }
    SPtr& operator=(T* object) {
        if (object == m_object)
            return *this;
        // Take the new reference before dropping the old one: the old object may own the new one.
        if (object)
            object->AddRef();
        T* old = m_object;
        m_object = object;
        if (old)
            old->Release();
        return *this;
    }

    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }

    // Gives up the held reference without deleting the object.
    T* Detach() {
        T* object = m_object;
        m_object = nullptr;
        return object;
    }

    friend bool operator==(const SPtr& a, const SPtr& b) { return a.m_object == b.m_object; }
    friend bool operator==(const SPtr& a, const T* b) { return a.m_object == b; }
    friend bool operator<(const SPtr& a, const SPtr& b) { return std::less<T*>()(a.m_object, b.m_object); }

private:
    void _Acquire() {
        if (m_object)
            m_object->AddRef();
    }
    void _Drop() {
        if (m_object) {
            T* old = m_object;
            m_object = nullptr;
            old->Release();
        }
    }

    T* m_object = nullptr;
};

} // namespace core
