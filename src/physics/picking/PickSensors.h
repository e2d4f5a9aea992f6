#pragma once

namespace core {

class NodeBase;
class RayIntersectorBase;

namespace picking {

// One frame of a LinePickSensor: every segment of its picking geometry (an IndexedLineSet or a LineSet,
// in the sensor's coordinates) is cast against the geometry of each of its targets. The targets hit,
// with their nearest point and normal in the sensor's coordinates, are kept as sortOrder asks (CLOSEST
// the nearest one, ANY the first in target order, ALL in target order, ALL_SORTED nearest first). Both
// intersection types test the geometry itself. isActive follows whether anything is picked; the picked
// lists are sent when they change. True when an output was sent.
bool UpdateLinePickSensor(NodeBase& sensor, RayIntersectorBase& intersector);

} // namespace picking
} // namespace core
