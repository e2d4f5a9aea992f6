#include "DispatchTable.h"

namespace com {

std::u16string FoldMemberName(const std::u16string& name) {
    std::u16string folded = name;
    for (char16_t& c : folded) {
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    }
    return folded;
}

DispatchTable::DispatchTable(std::vector<DispatchMember> members) : m_members(std::move(members)) {
    for (const DispatchMember& member : m_members)
        m_idsByFoldedName.emplace(FoldMemberName(member.name), member.id);
}

HRESULT DispatchTable::IdOfName(const std::u16string& name, DispId& id) const {
    const auto found = m_idsByFoldedName.find(FoldMemberName(name));
    if (found == m_idsByFoldedName.end())
        return DISP_E_UNKNOWNNAME;
    id = found->second;
    return S_OK;
}

bool DispatchTable::HasId(DispId id) const {
    for (const DispatchMember& member : m_members) {
        if (member.id == id)
            return true;
    }
    return false;
}

const DispatchMember* DispatchTable::Find(DispId id, uint16_t flags) const {
    for (uint16_t kind : {DISPATCH_PROPERTYPUT, DISPATCH_METHOD, DISPATCH_PROPERTYGET}) {
        const uint16_t asked = kind == DISPATCH_PROPERTYPUT ? uint16_t(DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF) : kind;
        if (!(flags & asked))
            continue;
        for (const DispatchMember& member : m_members) {
            if (member.id == id && member.kind == kind)
                return &member;
        }
    }
    return nullptr;
}

HRESULT DispatchTable::Invoke(IDispatch& self, DispId id, uint16_t flags, const DispParams& parameters,
                              Variant* result, uint32_t* argumentError) const {
    const DispatchMember* member = Find(id, flags);
    if (!member)
        return DISP_E_MEMBERNOTFOUND;
    const bool put = member->kind == DISPATCH_PROPERTYPUT;
    for (DispId named : parameters.namedArguments) {
        if (!(put && named == DISPID_PROPERTYPUT))
            return DISP_E_NONAMEDARGS;
    }
    if (parameters.arguments.size() != member->parameterTypes.size())
        return DISP_E_BADPARAMCOUNT;
    std::vector<Variant> arguments(parameters.arguments.size());
    for (size_t i = 0; i < arguments.size(); ++i) {
        const VarType type = member->parameterTypes[i];
        if (type == VT_VARIANT) {
            arguments[i] = parameters.arguments[i];
            continue;
        }
        const HRESULT converted = ChangeType(parameters.arguments[i], type, arguments[i]);
        if (Failed(converted)) {
            if (argumentError)
                *argumentError = static_cast<uint32_t>(i);
            return converted;
        }
    }
    // A caller that wants no value still gets the call; the value goes nowhere.
    Variant discarded;
    Variant& value = result ? *result : discarded;
    return member->handler(self, arguments, value);
}

} // namespace com
