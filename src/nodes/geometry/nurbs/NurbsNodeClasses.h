#pragma once

namespace core {

class NodeFactoryList;

// Adds the NURBS curve, surface, set, texture-coordinate and interpolator node classes.
void AddNurbsNodeClasses(NodeFactoryList& list);

} // namespace core
