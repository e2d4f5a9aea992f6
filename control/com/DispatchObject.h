#pragma once

#include "Dispatch.h"

namespace com {

class DispatchTable;

// An object reached through IDispatch, served by its class's table. A class may answer names and ids
// the table does not know through the two fallbacks.
class DispatchObject : public ComObject<IDispatch> {
public:
    HRESULT GetIDsOfNames(const Bstr* names, uint32_t count, DispId* ids) override;
    HRESULT Invoke(DispId id, uint16_t flags, const DispParams& parameters, Variant* result,
                   uint32_t* argumentError) override;
    HRESULT GetTypeInfoCount(uint32_t* count) override;
    HRESULT GetTypeInfo(uint32_t index, uint32_t locale, ITypeInfo** info) override;

protected:
    explicit DispatchObject(const DispatchTable& table) : m_table(table) {}

    void* FindInterface(const Guid& iid) override;
    virtual HRESULT IdOfUnknownName(const Bstr& name, DispId& id);
    virtual HRESULT InvokeUnknownId(DispId id, uint16_t flags, const DispParams& parameters, Variant* result,
                                    uint32_t* argumentError);
    // The description of the object's default interface, kept by its class; null when it has none.
    virtual ITypeInfo* DefaultTypeInfo() { return nullptr; }

private:
    const DispatchTable& m_table;
};

} // namespace com
