#pragma once

#include "app/sai/SAIPageObject.h"
#include "com/Dispatch.h"

namespace control::sai {

// A page's object as the engine calls it: by method name, with the engine's arguments turned into
// variants. One bridge stands for one page object, so the engine can match a listener it is asked to
// remove; the bridge holds the page object while the engine or a caller holds the bridge.
class PageObjectBridge final : public core::SAIPageObject {
public:
    // The bridge of `object`, made on first use; the caller receives one reference.
    static PageObjectBridge* For(com::IDispatch* object);
    // The existing bridge of `object` or null; no reference is added.
    static PageObjectBridge* Find(com::IDispatch* object);

    void AddRef() override { ++m_references; }
    void Release() override;
    int32_t GetIdOfName(const std::string& name, uint32_t locale, int32_t& id) override;
    int32_t Invoke(int32_t id, uint32_t locale, const std::vector<core::SAIPageArgument>& arguments) override;

    com::IDispatch* Object() const { return m_object.Get(); }

private:
    explicit PageObjectBridge(com::IDispatch* object) : m_object(object) {}
    ~PageObjectBridge() override;

    com::ComPtr<com::IDispatch> m_object;
    int m_references = 0;
};

// The page's listener as an automation object: DISP_E_TYPEMISMATCH for a null or non-dispatch object.
com::HRESULT ListenerOf(const com::Variant& argument, com::ComPtr<com::IDispatch>& listener);

} // namespace control::sai
