#include "core/nodefields/NodeFieldRules.h"

#include "core/fields/NodeField.h"
#include "core/nodefields/SFGenericNode.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/fields/FieldCodes.h"
#include "core/module/BrowserContext.h"
#include "core/module/SPtr.h"
#include "core/names/Namespace.h"
#include "core/names/NodeIdMap.h"
#include "core/names/ProtoList.h"
#include "core/node/CloneDepth.h"
#include "core/node/NodeBase.h"
#include "core/nodetable/FieldData.h"
#include "core/nodetable/NodeData.h"
#include "core/nodetable/NodeTable.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/proto/Proto.h"
#include "core/routes/FieldRouteList.h"

#include <string>
#include <vector>

namespace core {

bool NodeFieldRules::IsProtoBodyField(const NodeField& field, const NodeBase* owner) {
    return owner && owner->GetNodeType() == NodeTypeProto &&
           static_cast<const NodeField*>(&static_cast<const Proto*>(owner)->GetBody()) == &field;
}

bool NodeFieldRules::HoldsReferences(const NodeField& field, const NodeBase* owner) {
    if (!owner)
        return false;
    if (owner->GetNodeType() == NodeTypeScript)
        return true;
    return owner->GetNodeType() == NodeTypeProto && !IsProtoBodyField(field, owner);
}

NodeBase* NodeFieldRules::ChildExecutionContext(const NodeField& field, NodeBase* owner) {
    if (!owner)
        return nullptr;
    if (IsProtoBodyField(field, owner) || owner->GetNodeType() == NodeTypeProtoDefinition)
        return owner;
    if (owner->GetNodeType() == NodeTypeProto)
        return owner->GetExecutionContext(true);
    return owner->GetExecutionContext(false);
}

Namespace* NodeFieldRules::ChildNamespace(const NodeField& field, NodeBase* owner) {
    NodeBase* context = ChildExecutionContext(field, owner);
    return context ? context->GetNamespace(false) : nullptr;
}

bool NodeFieldRules::IsOwnerOrAncestor(const NodeField& field, const NodeBase* owner, const NodeBase* node) {
    if (!owner || !node || HoldsReferences(field, owner))
        return false;
    return owner->IsSelfOrAncestor(node);
}

std::string NodeFieldRules::TooDeepReason() {
    return "the scene would be nested deeper than " + std::to_string(NodeBase::kMaxHeight) + " levels";
}

void NodeFieldRules::_RefuseTooDeep(const NodeField& field, NodeBase* owner, const NodeBase* node) {
    if (BrowserContext* browser = owner ? owner->GetBrowserContext() : nullptr)
        browser->LogWarning("Refused to place a " + TypeName(node) + " node in field '" + FieldName(field, owner) +
                            "' of " + TypeName(owner) + ": " + TooDeepReason());
}

bool NodeFieldRules::CheckAncestor(const NodeField& field, NodeBase* owner, NodeBase* node) {
    if (!IsOwnerOrAncestor(field, owner, node)) {
        if (!owner || !node || HoldsReferences(field, owner) || NodeBase::GrowHeightFor(*owner, *node))
            return true;
        _RefuseTooDeep(field, owner, node);
        return false;
    }
    if (BrowserContext* browser = owner->GetBrowserContext())
        browser->LogWarning("Refused to place a " + TypeName(node) + " node in field '" +
                            FieldName(field, owner) + "' of " + TypeName(owner) +
                            ": the node would become its own ancestor");
    return false;
}

bool NodeFieldRules::CheckCategory(const NodeField& field, NodeBase* owner, NodeBase* node, bool accepted) {
    if (accepted || !node)
        return accepted;
    if (BrowserContext* browser = owner ? owner->GetBrowserContext() : nullptr)
        browser->LogWarning("A " + TypeName(node) + " node is not allowed in field '" +
                            FieldName(field, owner) + "' of " + TypeName(owner));
    return false;
}

bool NodeFieldRules::HasISIndices(const NodeField& field) {
    return field.HasISIndices();
}

bool NodeFieldRules::RaiseForCopy(const NodeField& field, NodeBase* owner, const NodeBase& node) {
    if (!owner || HoldsReferences(field, owner))
        return true;
    if (CloneDepth::Inside()) {
        if (NodeBase::RaiseOwnHeight(*owner, node))
            return true;
        CloneDepth::NoteCut();
        return false;
    }
    if (NodeBase::GrowHeightFor(*owner, node))
        return true;
    _RefuseTooDeep(field, owner, &node);
    return false;
}

void NodeFieldRules::SettleReadNode(NodeBase& node) {
    // Refusals are rare: only then is a list made, the parents changing as the node leaves them.
    std::vector<NodeField*> refused;
    for (NodeField* field : node.GetParentFields()) {
        NodeBase* owner = field->GetOwnerNode();
        if (owner && !HoldsReferences(*field, owner) && !NodeBase::GrowHeightFor(*owner, node))
            refused.push_back(field);
    }
    if (refused.empty())
        return;
    const SPtr<NodeBase> keep(&node);
    for (NodeField* field : refused) {
        _RefuseTooDeep(*field, field->GetOwnerNode(), &node);
        if (field->GetType() == FieldCode::MFNode)
            static_cast<MFGenericNode*>(field)->RemoveNode(&node);
        else if (field->GetType() == FieldCode::SFNode)
            static_cast<SFGenericNode*>(field)->ClearNode();
    }
}

NodeBase* NodeFieldRules::_CloneInto(NodeBase* source, NodeField& field, Namespace* passed) {
    if (CloneDepth::AtLimit()) {
        CloneDepth::NoteCut();
        return nullptr;
    }
    const bool outermost = !CloneDepth::Inside();
    NodeBase* made = nullptr;
    {
        const CloneDepth::Level level;
        made = source->Clone(&field, passed);
    }
    if (!outermost || !CloneDepth::TakeCut() || !made)
        return made;
    _RefuseTooDeep(field, field.GetOwnerNode(), made);
    SPtr<NodeBase> dropped(made);
    made->RemoveParent(&field);
    return nullptr;
}

NodeBase* NodeFieldRules::CarryIntoScope(NodeBase* source, NodeField& field, Namespace* passed,
                                         Namespace* scope) {
    if (!source)
        return nullptr;
    int64_t id = source->GetNameId();
    if (id < 0)
        return _CloneInto(source, field, passed);
    Namespace* own = source->GetNamespace(true);
    if (own == scope) {
        source->AddParent(&field);
        return source;
    }
    std::optional<std::string> name = own ? own->GetNodeIdMap().GetName(id) : std::nullopt;
    if (name && scope) {
        NodeBase* shared = scope->GetNodeIdMap().GetNode(scope->GetNodeIdMap().GetId(*name));
        if (shared) {
            shared->AddParent(&field);
            return shared;
        }
    }
    return _CloneInto(source, field, passed);
}

ProtoDefinition* NodeFieldRules::FindProtoDefinition(Namespace* scope, const std::string& name) {
    return scope ? ProtoList::FindProtoDefinition(scope, name, false) : nullptr;
}

NodeBase* NodeFieldRules::CreateChildNode(NodeField& field, NodeBase* owner, int nodeType) {
    if (!owner)
        return nullptr;
    BrowserContext* browser = owner->GetBrowserContext();
    NodeTable* table = browser ? browser->GetNodeTable() : nullptr;
    NodeBase* node = table ? table->CreateNode(nodeType, owner->GetRootContext(false)) : nullptr;
    if (node)
        node->AddParent(&field);
    return node;
}

Proto* NodeFieldRules::CreateProtoInstance(NodeField& field, NodeBase* owner, const std::string& name) {
    NodeBase* context = ChildExecutionContext(field, owner);
    Namespace* names = context ? context->GetNamespace(false) : nullptr;
    ProtoDefinition* definition = FindProtoDefinition(names, name);
    return definition ? new Proto(definition, &field) : nullptr;
}

std::string NodeFieldRules::TypeName(const NodeBase* node) {
    const NodeData* data = node ? node->GetNodeData() : nullptr;
    return data ? data->GetName() : std::string("node");
}

std::string NodeFieldRules::FieldName(const NodeField& field, const NodeBase* owner) {
    NodeBase* node = const_cast<NodeBase*>(owner);
    const NodeData* data = node ? node->GetNodeData() : nullptr;
    if (!data)
        return std::string();
    for (const FieldData* entry : data->GetEntries())
        if (node->GetField(entry->GetIndex()) == &field)
            return entry->GetName();
    return std::string();
}

} // namespace core
