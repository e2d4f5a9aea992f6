#pragma once

namespace core {

class NodeFactoryList;

// Adds the rigid body, collision and joint node classes.
void AddPhysicsNodeClasses(NodeFactoryList& list);

} // namespace core
