#pragma once

namespace core {

class NodeFactoryList;

// Adds every sensor node class, and the animation node classes the sensors drive, to the list.
void AddInteractionNodeClasses(NodeFactoryList& list);
// The sensor node classes alone.
void AddSensorNodeClasses(NodeFactoryList& list);

} // namespace core
