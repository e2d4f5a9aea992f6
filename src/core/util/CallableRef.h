#pragma once

#include <memory>
#include <type_traits>

namespace core {

// A call to a callable that outlives it, without the copy and the type erasure of std::function: for
// parameters called within the call they are passed to (a lambda argument lives to the end of it).
class CallableRef {
public:
    CallableRef() = default;
    CallableRef(std::nullptr_t) {}
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, CallableRef>>>
    CallableRef(F&& f) : m_object(const_cast<void*>(static_cast<const void*>(std::addressof(f)))),
                         m_call([](void* object) { (*static_cast<std::remove_reference_t<F>*>(object))(); }) {}

    explicit operator bool() const { return m_call != nullptr; }
    void operator()() const { m_call(m_object); }

private:
    void* m_object = nullptr;
    void (*m_call)(void*) = nullptr;
};

} // namespace core
