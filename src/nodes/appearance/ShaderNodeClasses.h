#pragma once

namespace core {

class NodeFactoryList;

// Adds the programmable shader node classes.
void AddShaderNodeClasses(NodeFactoryList& list);

} // namespace core
