#pragma once

#include "core/abstract/IncomingValue.h"
#include "core/fields/FieldCodes.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/structure/StructureNode.h"

namespace core {

// The animation nodes (interpolators, followers, event utilities) share the table-backed field access,
// visits and clone of the other node folders.
template <class T, class Base> class AnimationNode : public GeometryNode<T, Base> {
public:
    using GeometryNode<T, Base>::GeometryNode;
};

} // namespace core
