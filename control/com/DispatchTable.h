#pragma once

#include "Dispatch.h"

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace com {

// What one member does when called: `arguments` are already converted to the member's parameter types.
using DispatchHandler = std::function<HRESULT(IDispatch& self, const std::vector<Variant>& arguments, Variant& result)>;

struct DispatchMember {
    std::u16string name;
    DispId id = DISPID_UNKNOWN;
    // DISPATCH_METHOD, DISPATCH_PROPERTYGET or DISPATCH_PROPERTYPUT; a property has one entry per kind.
    uint16_t kind = DISPATCH_METHOD;
    // Each argument is converted by its real type to these; VT_VARIANT takes any value as it is.
    std::vector<VarType> parameterTypes;
    DispatchHandler handler;
};

// The type information of one interface: its members by id and by name. It serves the dispatch of
// every object of its class and never changes once built.
class DispatchTable {
public:
    explicit DispatchTable(std::vector<DispatchMember> members);

    // DISP_E_UNKNOWNNAME for a name no member has.
    HRESULT IdOfName(const std::u16string& name, DispId& id) const;
    bool HasId(DispId id) const;
    // Calls the member `id` of the kind `flags` asks for (a put before a method before a get). Checks the
    // argument count and converts every argument before the handler runs.
    HRESULT Invoke(IDispatch& self, DispId id, uint16_t flags, const DispParams& parameters, Variant* result,
                   uint32_t* argumentError) const;

private:
    const DispatchMember* Find(DispId id, uint16_t flags) const;

    std::vector<DispatchMember> m_members;
    std::unordered_map<std::u16string, DispId> m_idsByFoldedName;
};

// Folds ASCII letters to lower case, as member names are compared.
std::u16string FoldMemberName(const std::u16string& name);

} // namespace com
