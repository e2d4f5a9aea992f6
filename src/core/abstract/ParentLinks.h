#pragma once

namespace core {

class GroupInterface;
class NodeBase;
class NodeField;

// How a node's parent links reach the group interfaces that count it: scoped effect nodes and
// pointing-device sensors register with the grouping node that holds them.
class ParentLinks {
public:
    // The group interface of the field's owner, or null when the field has no owner, the owner has no
    // group interface, or the owner is a prototype instance holding the node outside its body field.
    static GroupInterface* GetScopingGroup(const NodeField* parentField);

    // The parent hooks of a scoped node (a light, a local fog, a clip plane) while it is `counted`: a new
    // link raises its scoping group's count; a link about to go lowers it, if the node holds that link.
    // Both follow GetScopingGroup, so a group's count returns to where it was.
    static void CountNewParent(NodeField* parentField, bool counted);
    static void UncountParent(const NodeBase& node, NodeField* parentField, bool counted);
};

// Raise (lower, never below 0) the scoped-node count of the group interface of every counting parent of
// the node: Script owners are skipped, prototype instances count only through their body field.
void AddToParentScopeCount(NodeBase* node);
void RemoveFromParentScopeCount(NodeBase* node);
// The node's switch (enabled, or not global) changed: it joins or leaves those counts.
void SetParentScopeCounted(NodeBase* node, bool counted);

} // namespace core
