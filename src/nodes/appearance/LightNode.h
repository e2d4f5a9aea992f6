#pragma once

#include "core/abstract/LightBase.h"
#include "core/abstract/ParentLinks.h"
#include "core/fields/NodeField.h"
#include "core/fields/SF.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/appearance/AppearanceNode.h"

namespace core {

class Namespace;
class RootContext;

// What the three light classes share: the subtree mark that keeps a light's group from being
// culled, the global handler that moves the light in and out of its groups' scoped counts,
// and a clone that is counted once in its new group.
template <class T> class LightNode : public AppearanceNode<T, LightBase> {
public:
    explicit LightNode(RootContext* rootContext) : AppearanceNode<T, LightBase>(rootContext) {
        this->SetFlags(NodeBase::FlagPreprocess);
    }

    // An unchanged value sends nothing and counts nothing.
    void SetGlobal(NodeField* value) {
        const auto* delivered = DeliveredAs<SF<bool>>(value);
        if (!delivered || delivered->GetValue() == this->m_global.GetValue())
            return;
        this->m_global.SetValueAndNotify(delivered->GetValue());
        SetParentScopeCounted(this, !this->m_global.GetValue());
    }

    // The copy is linked while global, so linking counts nothing; once the fields are copied
    // a local light counts in the holding group.
    NodeBase* Clone(NodeField* parentField, Namespace* target) override {
        NodeBase* owner = parentField ? parentField->GetOwnerNode() : nullptr;
        T* copy = new T(owner ? owner->GetRootContext(false) : this->GetRootContext(false));
        copy->m_global.GetValue() = true;
        copy->SetFieldTable(this->GetFieldTable());
        if (parentField)
            copy->AddParent(parentField);
        if (this->GetNameId() != -1)
            copy->CopyName(*this, target);
        copy->CopyFields(*this, target);
        if (!copy->m_global.GetValue())
            AddToParentScopeCount(copy);
        return copy;
    }

protected:
    // Every light table ends with these two.
    static void AddGlobalAndMetadataEntries(FieldTable<T>& table) {
        table.AddEntry(
            FieldCode::SFBool, "global", AccessCode::InputOutput,
            [](T& node) -> NodeField* { return &node.m_global; },
            [](T& node, NodeField* value) { node.SetGlobal(value); });
        table.AddMetadataEntry();
    }
};

} // namespace core
