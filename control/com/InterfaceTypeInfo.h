#pragma once

#include "Dispatch.h"

#include <string>

namespace com {

// The description of one dispatch interface by its name and identity; made once per interface and kept.
class InterfaceTypeInfo final : public ComObject<ITypeInfo> {
public:
    InterfaceTypeInfo(Bstr name, const Guid& iid) : m_name(std::move(name)), m_iid(iid) {}
    HRESULT GetGuid(Guid& iid) override {
        iid = m_iid;
        return S_OK;
    }
    HRESULT GetName(Bstr& name) override {
        name = m_name;
        return S_OK;
    }

protected:
    void* FindInterface(const Guid& iid) override {
        return iid == IID_ITypeInfo ? static_cast<ITypeInfo*>(this) : nullptr;
    }

private:
    Bstr m_name;
    Guid m_iid;
};

} // namespace com
