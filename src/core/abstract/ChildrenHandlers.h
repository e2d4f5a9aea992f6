#pragma once

namespace core {

class MFGenericNode;
class NodeField;

// The input handlers of the addChildren, removeChildren and children fields of every grouping node.
// The two inputOnly fields are emptied (without an event) once their event went out: a node they kept
// would keep a second parent link and, for a viewpoint, stay registered and bound after its removal.
namespace ChildrenHandlers {

// Sends the list from addChildren, then appends each listed node that children does not hold yet.
void Add(MFGenericNode& addChildren, MFGenericNode& children, NodeField* value);
// Sends the list from removeChildren, then removes the first occurrence of each listed node.
void Remove(MFGenericNode& removeChildren, MFGenericNode& children, NodeField* value);
// Assigns and sends the list.
void Set(MFGenericNode& children, NodeField* value);

} // namespace ChildrenHandlers

} // namespace core
