#pragma once

namespace core {

class NodeFactoryList;

// Every node class built into the engine, as each node folder lists its own; whoever fills a
// browser's NodeTable hands this list to the NodeFactoryInitializer.
NodeFactoryList BuiltInNodeClasses();

} // namespace core
