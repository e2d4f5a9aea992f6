#pragma once

#include <cstdint>

namespace core {

class Namespace;
class NodeBase;
class Route;
class RouteDefinition;

// A new route when both ends exist and their field types agree (equal, or both string
// and URL of one family); null otherwise. Access codes are the caller's concern.
Route* CreateRoute(uint16_t sourceIndex, NodeBase* sourceNode, uint16_t destIndex, NodeBase* destNode);

// The first route from the source node's field to the destination node's field; null for none.
Route* FindRoute(NodeBase* source, uint16_t sourceIndex, NodeBase* destination, uint16_t destinationIndex);

// Recreates a PROTO body's ROUTE in an instance: the definition's DEF ids are named in the
// declaration's namespace and those names looked up in the instance's; null when any is missing.
Route* CreateRouteFromDefinition(const RouteDefinition& definition, const Namespace* declaration,
                                 const Namespace* instance);

// Whether a route may connect fields of these two type codes.
bool AreRouteTypesCompatible(int sourceType, int destType);

} // namespace core
