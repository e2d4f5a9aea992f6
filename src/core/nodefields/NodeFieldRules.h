#pragma once

#include <string>

namespace core {

class NodeBase;
class NodeField;
class Namespace;
class Proto;
class ProtoDefinition;

// The rules that SFNode and MFNode fields share: scope of their children, the cycle and category
// guards, and how one node is carried into another scope.
class NodeFieldRules {
public:
    static bool IsProtoBodyField(const NodeField& field, const NodeBase* owner);
    // Script fields and the interface fields of a PROTO instance hold references, not children.
    static bool HoldsReferences(const NodeField& field, const NodeBase* owner);
    static NodeBase* ChildExecutionContext(const NodeField& field, NodeBase* owner);
    static Namespace* ChildNamespace(const NodeField& field, NodeBase* owner);
    static bool IsOwnerOrAncestor(const NodeField& field, const NodeBase* owner, const NodeBase* node);

    // Both answer true when the node may be stored; a refusal is logged through the owner's browser context.
    static bool CheckAncestor(const NodeField& field, NodeBase* owner, NodeBase* node);
    static bool CheckCategory(const NodeField& field, NodeBase* owner, NodeBase* node, bool accepted);

    static bool HasISIndices(const NodeField& field);
    // The node that stands for `source` in the target scope: a shared node or a clone linked to `field`.
    static NodeBase* CarryIntoScope(NodeBase* source, NodeField& field, Namespace* passed, Namespace* scope);
    // Raises the owner's height for a node a copy placed in field; false, with the refusal logged or noted
    // for the copy that encloses this one, when the scene would be nested too deep.
    static bool RaiseForCopy(const NodeField& field, NodeBase* owner, const NodeBase& node);
    // For a node a reader has finished, children and all: raises the heights above it, or takes it out of
    // a field where the scene would be nested too deep, with a message. Bottom-up, each height is raised
    // once however many nodes lie below it.
    static void SettleReadNode(NodeBase& node);
    // Why a placement that would nest the scene too deep is refused.
    static std::string TooDeepReason();

    // The declaration a PROTO name stands for in the scope, searching outwards.
    static ProtoDefinition* FindProtoDefinition(Namespace* scope, const std::string& name);

    // A node of the type, made in the owner's browser and root context and parented to the field;
    // null when the owner has no browser or node table. The caller checks the type is accepted.
    static NodeBase* CreateChildNode(NodeField& field, NodeBase* owner, int nodeType);
    // An instance of the PROTO declaration the name stands for in the field's execution context.
    static Proto* CreateProtoInstance(NodeField& field, NodeBase* owner, const std::string& name);

    static std::string TypeName(const NodeBase* node);
    static std::string FieldName(const NodeField& field, const NodeBase* owner);

private:
    static void _RefuseTooDeep(const NodeField& field, NodeBase* owner, const NodeBase* node);
    // A copy of source placed in field, or nothing when the copy went past the deepest allowed graph.
    static NodeBase* _CloneInto(NodeBase* source, NodeField& field, Namespace* passed);
};

} // namespace core
