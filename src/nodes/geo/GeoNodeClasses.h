#pragma once

namespace core {

class NodeFactoryList;

// Adds every geospatial node class to the initializer's list.
void AddGeoNodeClasses(NodeFactoryList& list);

} // namespace core
