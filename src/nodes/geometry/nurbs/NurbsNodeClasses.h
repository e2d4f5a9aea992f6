#pragma once

namespace core {

class NodeFactoryList;

// Adds the NURBS curve, surface, set and texture-coordinate node classes.
void AddNurbsNodeClasses(NodeFactoryList& list);

} // namespace core
