#pragma once

#include <cstdint>

namespace core {

class NodeBase;
class Route;

// A new route when both ends exist and their field types agree (equal, or both string
// and URL of one family); null otherwise. Access codes are the caller's concern.
Route* CreateRoute(uint16_t sourceIndex, NodeBase* sourceNode, uint16_t destIndex, NodeBase* destNode);

// Whether a route may connect fields of these two type codes.
bool AreRouteTypesCompatible(int sourceType, int destType);

} // namespace core
