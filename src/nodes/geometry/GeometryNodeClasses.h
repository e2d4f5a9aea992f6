#pragma once

namespace core {

class NodeFactoryList;

// Adds every geometry-subsystem node class to the initializer's list.
void AddGeometryNodeClasses(NodeFactoryList& list);

} // namespace core
