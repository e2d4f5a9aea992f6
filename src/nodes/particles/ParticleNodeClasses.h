#pragma once

namespace core {

class NodeFactoryList;

// Adds the particle system, its emitters and its physics models.
void AddParticleNodeClasses(NodeFactoryList& list);

} // namespace core
