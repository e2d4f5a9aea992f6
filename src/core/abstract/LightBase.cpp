#include "core/abstract/LightBase.h"

#include "core/abstract/ParentLinks.h"
#include "core/fields/NodeField.h"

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
    ParentLinks::CountNewParent(field, !m_global.GetValue());
    return true;
}

bool LightBase::RemoveParent(NodeField* field) {
    ParentLinks::UncountParent(*this, field, !m_global.GetValue());
    return NodeBase::RemoveParent(field);
}

} // namespace core
