#pragma once

namespace core {

class NodeFactoryBase;
class Registry;

// Stores the factory in the registry's NodeTable at its type number. Without a registry
// or table nothing is registered.
void RegisterNodeFactory(Registry* registry, NodeFactoryBase* factory);

// Empties the NodeTable slot of that number, whichever factory it holds.
void UnregisterNodeFactory(Registry* registry, int typeNumber);

} // namespace core
