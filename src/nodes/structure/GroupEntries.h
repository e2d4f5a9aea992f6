#pragma once

#include "core/abstract/BoundedInterface.h"
#include "core/abstract/ChildrenHandlers.h"
#include "core/abstract/Group3DBase.h"
#include "core/fields/FieldCodes.h"
#include "nodes/structure/StructureNode.h"

namespace core {

// addChildren, removeChildren and children of a node on Group3DBase.
template <class T> void AddGroupChildrenEntries(FieldTable<T>& table) {
    table.AddEntry(
        FieldCode::MFNode, "addChildren", AccessCode::InputOnly,
        [](T& node) -> NodeField* { return &node.GetAddChildrenField(); },
        [](T& node, NodeField* value) {
            ChildrenHandlers::Add(node.Group3DBase::GetAddChildrenField(),
                                  node.Group3DBase::GetChildrenField(), value);
        });
    table.AddEntry(
        FieldCode::MFNode, "removeChildren", AccessCode::InputOnly,
        [](T& node) -> NodeField* { return &node.GetRemoveChildrenField(); },
        [](T& node, NodeField* value) {
            ChildrenHandlers::Remove(node.Group3DBase::GetRemoveChildrenField(),
                                     node.Group3DBase::GetChildrenField(), value);
        });
    table.AddEntry(
        FieldCode::MFNode, "children", AccessCode::InputOutput,
        [](T& node) -> NodeField* { return &node.Group3DBase::GetChildrenField(); },
        [](T& node, NodeField* value) {
            ChildrenHandlers::Set(node.Group3DBase::GetChildrenField(), value);
        });
    table.LastEntryTakesOwnValue();
}

// bboxCenter and bboxSize: set once by the readers; a new box is taken at the next bounds update.
template <class T> void AddBoxEntries(FieldTable<T>& table) {
    table.AddEntry(
        FieldCode::SFVec3f, "bboxCenter", AccessCode::InitializeOnly,
        [](T& node) -> NodeField* { return &node.GetBboxCenterField(); },
        [](T& node, NodeField* value) {
            if (StoreDelivered(node.GetBboxCenterField(), value))
                node.MarkChanged();
        });
    table.AddEntry(
        FieldCode::SFVec3f, "bboxSize", AccessCode::InitializeOnly,
        [](T& node) -> NodeField* { return &node.GetBboxSizeField(); },
        [](T& node, NodeField* value) {
            if (StoreDelivered(node.GetBboxSizeField(), value))
                node.MarkChanged();
        });
}

} // namespace core
