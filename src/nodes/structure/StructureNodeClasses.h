#pragma once

namespace core {

class NodeFactoryList;

// Adds every grouping and structure node class to the initializer's list.
void AddStructureNodeClasses(NodeFactoryList& list);

} // namespace core
