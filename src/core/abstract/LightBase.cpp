#include "core/abstract/LightBase.h"

#include "core/abstract/GroupInterface.h"
#include "core/abstract/ParentLinks.h"

#include <algorithm>

namespace core {

LightBase::LightBase(RootContext* rootContext)
    : ChildBase(rootContext), m_color(Color3<float>(1, 1, 1)), m_global(true), m_intensity(1.0f), m_on(true) {
}

LightBase::~LightBase() = default;

void LightBase::GetTypes(std::vector<int>& types) const {
    ChildBase::GetTypes(types);
    types.push_back(27);
}

bool LightBase::IsOfType(int code) const {
    return code == 27 || ChildBase::IsOfType(code);
}

// Adding and removing use the same rule (not global, and a prototype instance only through its body),
// so a group's count always returns to where it was.
bool LightBase::AddParent(NodeField* field) {
    if (!NodeBase::AddParent(field))
        return false;
    if (!field->GetOwnerNode())
        return false;
    if (m_global.GetValue())
        return true;
    if (GroupInterface* group = ParentLinks::GetScopingGroup(field))
        group->AddScopedNodes(1);
    return true;
}

bool LightBase::RemoveParent(NodeField* field) {
    const auto& parents = GetParentFields();
    bool linked = std::find(parents.begin(), parents.end(), field) != parents.end();
    if (linked && !m_global.GetValue()) {
        if (GroupInterface* group = ParentLinks::GetScopingGroup(field))
            group->RemoveScopedNodes(1);
    }
    return NodeBase::RemoveParent(field);
}

} // namespace core
