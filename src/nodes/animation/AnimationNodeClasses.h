#pragma once

namespace core {

class NodeFactoryList;

// Adds the interpolator, follower and event utility node classes to the list.
void AddAnimationNodeClasses(NodeFactoryList& list);

} // namespace core
