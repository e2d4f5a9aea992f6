#include "DispatchObject.h"

#include "DispatchTable.h"

namespace com {

HRESULT DispatchObject::GetIDsOfNames(const Bstr* names, uint32_t count, DispId* ids) {
    if (!names || !ids)
        return E_POINTER;
    if (count == 0)
        return E_INVALIDARG;
    for (uint32_t i = 1; i < count; ++i)
        ids[i] = DISPID_UNKNOWN;
    HRESULT result = m_table.IdOfName(names[0], ids[0]);
    if (Failed(result))
        result = IdOfUnknownName(names[0], ids[0]);
    if (Failed(result)) {
        ids[0] = DISPID_UNKNOWN;
        return result;
    }
    return count > 1 ? DISP_E_UNKNOWNNAME : S_OK;
}

HRESULT DispatchObject::Invoke(DispId id, uint16_t flags, const DispParams& parameters, Variant* result,
                               uint32_t* argumentError) {
    if (m_table.HasId(id))
        return m_table.Invoke(*this, id, flags, parameters, result, argumentError);
    return InvokeUnknownId(id, flags, parameters, result, argumentError);
}

HRESULT DispatchObject::GetTypeInfoCount(uint32_t* count) {
    if (!count)
        return E_POINTER;
    *count = 1;
    return S_OK;
}

HRESULT DispatchObject::GetTypeInfo(uint32_t index, uint32_t, ITypeInfo** info) {
    if (!info)
        return E_POINTER;
    *info = nullptr;
    if (index != 0)
        return DISP_E_BADINDEX;
    ITypeInfo* found = DefaultTypeInfo();
    if (!found)
        return TYPE_E_CANTLOADLIBRARY;
    found->AddRef();
    *info = found;
    return S_OK;
}

void* DispatchObject::FindInterface(const Guid& iid) {
    return iid == IID_IDispatch ? static_cast<IDispatch*>(this) : nullptr;
}

HRESULT DispatchObject::IdOfUnknownName(const Bstr&, DispId&) { return DISP_E_UNKNOWNNAME; }

HRESULT DispatchObject::InvokeUnknownId(DispId, uint16_t, const DispParams&, Variant*, uint32_t*) {
    return DISP_E_MEMBERNOTFOUND;
}

} // namespace com
