#pragma once

namespace core {

class NodeFactoryList;

// Adds the hyperlink, network sensor and WebSocket sensor node classes to the initializer's list.
void AddNetworkingNodeClasses(NodeFactoryList& list);

} // namespace core
