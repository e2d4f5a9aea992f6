#pragma once

namespace core {

class NodeFactoryList;

// Adds every appearance-subsystem node class to the initializer's list.
void AddAppearanceNodeClasses(NodeFactoryList& list);

} // namespace core
