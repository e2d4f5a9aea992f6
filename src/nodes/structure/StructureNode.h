#pragma once

#include "core/abstract/BoundedInterface.h"
#include "core/abstract/Group2DBase.h"
#include "core/abstract/Group3DBase.h"
#include "core/fields/FieldCodes.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/nodefields/SFGenericNode.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/geometry/GeometryNode.h"

#include <string>
#include <type_traits>
#include <utility>

namespace core {

// The structure nodes share the geometry nodes' table-backed field access, visits and clone.
template <class T, class Base> class StructureNode : public GeometryNode<T, Base> {
public:
    using GeometryNode<T, Base>::GeometryNode;
};

// The delivered node list, or null when the value is of another type.
inline const MFGenericNode* DeliveredNodes(const NodeField* value) {
    return value && value->GetType() == FieldCode::MFNode ? static_cast<const MFGenericNode*>(value)
                                                          : nullptr;
}

// The plain store-and-send for a field of any type; a value of another type changes nothing.
template <class F> bool StoreSameType(F& field, const NodeField* value) {
    if (!value || value->GetType() != field.GetType())
        return false;
    field.Assign(*value, nullptr);
    field.SendEvent();
    return true;
}

// Stores the delivered node and sends the event; a value of another type changes nothing.
template <class F> void StoreNodeAndNotify(F& field, const NodeField* value) {
    if (const auto* delivered = dynamic_cast<const SFGenericNode*>(value))
        field.SetValueAndNotify(*delivered);
}

// Stores the delivered value, sends the event and marks the node changed, so its box is recomputed.
template <class F> void StoreAndMarkChanged(NodeBase& node, F& field, const NodeField* value) {
    if (StoreDelivered(field, value))
        node.MarkChanged();
}

// The bboxCenter and bboxSize entries that close the table of every bounded structure node.
template <class T>
requires std::derived_from<T, BoundedInterface>
void AddBoundsEntries(FieldTable<T>& table) {
    table.AddEntry(
        FieldCode::SFVec3f, "bboxCenter", AccessCode::InitializeOnly,
        [](T& node) -> NodeField* { return &node.GetBboxCenterField(); },
        [](T& node, NodeField* value) { StoreAndMarkChanged(node, node.GetBboxCenterField(), value); });
    table.AddEntry(
        FieldCode::SFVec3f, "bboxSize", AccessCode::InitializeOnly,
        [](T& node) -> NodeField* { return &node.GetBboxSizeField(); },
        [](T& node, NodeField* value) { StoreAndMarkChanged(node, node.GetBboxSizeField(), value); });
}

// A grouping node of either family: both keep the children lists and their handlers.
template <class T>
concept GroupingNode = std::derived_from<T, Group3DBase> || std::derived_from<T, Group2DBase>;

// The addChildren and removeChildren entries of a grouping node.
template <GroupingNode T> void AddAddRemoveEntries(FieldTable<T>& table) {
    table.AddEntry(
        FieldCode::MFNode, "addChildren", AccessCode::InputOnly,
        [](T& node) -> NodeField* { return &node.GetAddChildrenField(); },
        [](T& node, NodeField* value) { node.SetAddChildren(value); });
    table.AddEntry(
        FieldCode::MFNode, "removeChildren", AccessCode::InputOnly,
        [](T& node) -> NodeField* { return &node.GetRemoveChildrenField(); },
        [](T& node, NodeField* value) { node.SetRemoveChildren(value); });
}

template <GroupingNode T> void AddChildrenEntry(FieldTable<T>& table) {
    table.AddEntry(
        FieldCode::MFNode, "children", AccessCode::InputOutput,
        [](T& node) -> NodeField* { return &node.GetChildrenField(); },
        [](T& node, NodeField* value) { node.SetChildren(value); });
    // The bases' handlers store the delivered list whole; a node type with a handler of its own may read the
    // list first.
    using Handler = decltype(&T::SetChildren);
    if constexpr (std::is_same_v<Handler, void (Group3DBase::*)(NodeField*)> ||
                  std::is_same_v<Handler, void (Group2DBase::*)(NodeField*)>)
        table.LastEntryTakesOwnValue();
}

// The addChildren, removeChildren and children entries of the nodes on Group2DBase, through its
// (overridable) handlers.
template <class T>
requires std::derived_from<T, Group2DBase>
void AddChildren2DEntries(FieldTable<T>& table) {
    AddAddRemoveEntries(table);
    AddChildrenEntry(table);
}

// An entry whose field object a getter of T (or of one of its bases) hands out and whose input
// handler stores the delivered value and sends the event; a mistyped delivery changes nothing.
template <class T, class C, class F>
void AddStoredEntry(FieldTable<T>& table, int typeCode, std::string name, int accessCode, F& (C::*get)()) {
    table.AddEntry(
        typeCode, std::move(name), accessCode, [get](T& node) -> NodeField* { return &(node.*get)(); },
        [get](T& node, NodeField* value) { StoreDelivered((node.*get)(), value); });
}

// An outputOnly entry: read through the getter, no input handler.
template <class T, class C, class F>
void AddOutputEntry(FieldTable<T>& table, int typeCode, std::string name, F& (C::*get)()) {
    table.AddEntry(typeCode, std::move(name), AccessCode::OutputOnly,
                   [get](T& node) -> NodeField* { return &(node.*get)(); });
}

// The background, fog, navigationInfo and viewpoint entries of a 3D scene owner whose fields follow
// the tops of its bind stacks.
template <class T> void AddBoundNodeEntries(FieldTable<T>& table) {
    table.AddEntry(FieldCode::SFNode, "background", AccessCode::InputOutput, &T::background,
                   [](T& node, NodeField* value) { StoreNodeAndNotify(node.background, value); });
    table.AddEntry(FieldCode::SFNode, "fog", AccessCode::InputOutput, &T::fog,
                   [](T& node, NodeField* value) { StoreNodeAndNotify(node.fog, value); });
    table.AddEntry(FieldCode::SFNode, "navigationInfo", AccessCode::InputOutput, &T::navigationInfo,
                   [](T& node, NodeField* value) { StoreNodeAndNotify(node.navigationInfo, value); });
    table.AddEntry(FieldCode::SFNode, "viewpoint", AccessCode::InputOutput, &T::viewpoint,
                   [](T& node, NodeField* value) { StoreNodeAndNotify(node.viewpoint, value); });
}

// The set_bind entry of the bindable nodes: stores and sends the value, then binds or unbinds.
template <class T> void AddSetBindEntry(FieldTable<T>& table) {
    table.AddEntry(
        FieldCode::SFBool, "set_bind", AccessCode::InputOnly,
        [](T& node) -> NodeField* { return &node.GetSetBindField(); },
        [](T& node, NodeField* value) {
            if (StoreDelivered(node.GetSetBindField(), value))
                node.SetBind();
        });
}

} // namespace core
