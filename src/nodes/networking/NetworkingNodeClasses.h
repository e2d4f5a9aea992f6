#pragma once

namespace core {

class NodeFactoryList;

// Adds the hyperlink and network sensor node classes to the initializer's list.
void AddNetworkingNodeClasses(NodeFactoryList& list);

} // namespace core
