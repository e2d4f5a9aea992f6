#pragma once

#include <cstdint>
#include <utility>

namespace com {

// Result codes and identities keep their Windows values: callers written against them keep working.
using HRESULT = int32_t;
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT DISP_E_MEMBERNOTFOUND = static_cast<HRESULT>(0x80020003u);
constexpr HRESULT DISP_E_PARAMNOTFOUND = static_cast<HRESULT>(0x80020004u);
constexpr HRESULT DISP_E_TYPEMISMATCH = static_cast<HRESULT>(0x80020005u);
constexpr HRESULT DISP_E_UNKNOWNNAME = static_cast<HRESULT>(0x80020006u);
constexpr HRESULT DISP_E_NONAMEDARGS = static_cast<HRESULT>(0x80020007u);
constexpr HRESULT DISP_E_BADVARTYPE = static_cast<HRESULT>(0x80020008u);
constexpr HRESULT DISP_E_OVERFLOW = static_cast<HRESULT>(0x8002000Au);
constexpr HRESULT DISP_E_BADINDEX = static_cast<HRESULT>(0x8002000Bu);
constexpr HRESULT TYPE_E_CANTLOADLIBRARY = static_cast<HRESULT>(0x80029C4Au);
constexpr HRESULT DISP_E_BADPARAMCOUNT = static_cast<HRESULT>(0x8002000Eu);

inline bool Succeeded(HRESULT result) { return result >= 0; }
inline bool Failed(HRESULT result) { return result < 0; }

struct Guid {
    uint32_t data1 = 0;
    uint16_t data2 = 0;
    uint16_t data3 = 0;
    uint8_t data4[8] = {};
    bool operator==(const Guid&) const = default;
};

inline constexpr Guid IID_IUnknown{0x00000000u, 0x0000u, 0x0000u, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr Guid IID_IDispatch{0x00020400u, 0x0000u, 0x0000u, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

class IUnknown {
public:
    // Stores the interface with a reference added, or null and E_NOINTERFACE.
    virtual HRESULT QueryInterface(const Guid& iid, void** object) = 0;
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;

protected:
    virtual ~IUnknown() = default;
};

// Holds one reference to an interface.
template <class T>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(T* pointer) : m_pointer(pointer) { // NOLINT: a raw pointer adds its own reference
        if (m_pointer)
            m_pointer->AddRef();
    }
    ComPtr(const ComPtr& other) : ComPtr(other.m_pointer) {}
    ComPtr(ComPtr&& other) noexcept : m_pointer(std::exchange(other.m_pointer, nullptr)) {}
    ComPtr& operator=(ComPtr other) noexcept {
        std::swap(m_pointer, other.m_pointer);
        return *this;
    }
    ~ComPtr() { Reset(); }

    // Takes over a reference the caller already owns.
    static ComPtr Adopt(T* pointer) {
        ComPtr held;
        held.m_pointer = pointer;
        return held;
    }
    void Reset() {
        if (T* old = std::exchange(m_pointer, nullptr))
            old->Release();
    }
    // Gives up the reference without releasing it.
    T* Detach() { return std::exchange(m_pointer, nullptr); }
    T* Get() const { return m_pointer; }
    T* operator->() const { return m_pointer; }
    explicit operator bool() const { return m_pointer != nullptr; }

    template <class U>
    HRESULT QueryInto(const Guid& iid, ComPtr<U>& out) const {
        out.Reset();
        if (!m_pointer)
            return E_POINTER;
        void* found = nullptr;
        const HRESULT result = m_pointer->QueryInterface(iid, &found);
        if (Succeeded(result))
            out = ComPtr<U>::Adopt(static_cast<U*>(found));
        return result;
    }

private:
    T* m_pointer = nullptr;
};

// IUnknown for one object. The count is plain: an object is only ever used on the thread that made it.
// It starts at one reference, which MakeObject hands to its caller.
//
// An object made part of an outer object (aggregated) passes the counting and the questions of all its
// interfaces to the outer one; only its inner IUnknown, which the outer object holds, counts its own life.
template <class Interface>
class ComObject : public Interface {
public:
    HRESULT QueryInterface(const Guid& iid, void** object) override {
        if (m_outer)
            return m_outer->QueryInterface(iid, object);
        return OwnQueryInterface(iid, object);
    }
    uint32_t AddRef() override { return m_outer ? m_outer->AddRef() : ++m_references; }
    uint32_t Release() override { return m_outer ? m_outer->Release() : OwnRelease(); }

    // Makes the object part of `outer`; the reference the caller held is now the inner IUnknown's.
    IUnknown* AggregateInto(IUnknown* outer) {
        m_outer = outer;
        return &m_inner;
    }

protected:
    // The interface the object offers for `iid` (other than IUnknown), or null.
    virtual void* FindInterface(const Guid& iid) = 0;

private:
    HRESULT OwnQueryInterface(const Guid& iid, void** object) {
        if (!object)
            return E_POINTER;
        *object = iid == IID_IUnknown ? static_cast<IUnknown*>(this) : FindInterface(iid);
        if (!*object)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    uint32_t OwnRelease() {
        const uint32_t left = --m_references;
        if (left == 0)
            delete this;
        return left;
    }

    // The IUnknown an outer object holds: it answers IUnknown itself and counts the object's life.
    class Inner final : public IUnknown {
    public:
        explicit Inner(ComObject* self) : m_self(self) {}
        HRESULT QueryInterface(const Guid& iid, void** object) override {
            if (!object)
                return E_POINTER;
            if (iid == IID_IUnknown) {
                *object = static_cast<IUnknown*>(this);
                AddRef();
                return S_OK;
            }
            *object = m_self->FindInterface(iid);
            if (!*object)
                return E_NOINTERFACE;
            m_self->AddRef();
            return S_OK;
        }
        uint32_t AddRef() override { return ++m_self->m_references; }
        uint32_t Release() override { return m_self->OwnRelease(); }

    private:
        ComObject* m_self;
    };

    uint32_t m_references = 1;
    IUnknown* m_outer = nullptr;
    Inner m_inner{this};
};

template <class T, class... Arguments>
ComPtr<T> MakeObject(Arguments&&... arguments) {
    return ComPtr<T>::Adopt(new T(std::forward<Arguments>(arguments)...));
}

} // namespace com
