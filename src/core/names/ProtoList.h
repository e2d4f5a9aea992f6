#pragma once

#include "core/module/SPtr.h"
#include "core/names/PlacesByKey.h"

#include <string>
#include <vector>

namespace core {

class Namespace;
class ProtoDefinition;

// The PROTO and EXTERNPROTO declarations of one scope, in declaration order. A declaration stays
// alive while an instance still refers to it, so the list holds counted references.
class ProtoList {
public:
    ProtoList();
    ProtoList(const ProtoList&) = delete;
    ProtoList& operator=(const ProtoList&) = delete;
    ~ProtoList();

    ProtoDefinition* CreateProtoDefinition(Namespace* space, const std::string& name);
    void AddProtoDefinition(ProtoDefinition* declaration);
    // Leaves an empty entry in its place.
    void RemoveProtoDefinition(ProtoDefinition* declaration);
    // A declaration of this list has taken a new name.
    void NoteRenamed(const ProtoDefinition* declaration, const std::string& oldName);
    ProtoDefinition* FindLocalProtoDefinition(const std::string& name) const;
    ProtoDefinition* GetFirstProto() const;
    // Scoped lookup: this scope, then the bodies and scopes that enclose it.
    static ProtoDefinition* FindProtoDefinition(Namespace* space, const std::string& name, bool excludeSelf);
    void Clear();

    const std::vector<SPtr<ProtoDefinition>>& GetDeclarations() const { return m_declarations; }

private:
    void _Append(SPtr<ProtoDefinition> declaration);
    // The size of the list when the declaration is not in it.
    size_t _PlaceOf(const ProtoDefinition* declaration) const;

    std::vector<SPtr<ProtoDefinition>> m_declarations;
    // The places of the declarations present, by name (the newest is the last) and by declaration.
    PlacesByKey<std::string> m_placesByName;
    PlacesByKey<const ProtoDefinition*> m_placesByDeclaration;
};

} // namespace core
