#pragma once

#include "core/abstract/IncomingValue.h"
#include "core/fields/FieldCodes.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/structure/StructureNode.h"

namespace core {

// The sensor nodes share the table-backed field access, visits and clone of the other node folders.
template <class T, class Base> class InteractionNode : public GeometryNode<T, Base> {
public:
    using GeometryNode<T, Base>::GeometryNode;
};

} // namespace core
