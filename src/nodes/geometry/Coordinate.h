#pragma once

#include "core/nodetable/FieldTable.h"
#include "nodes/geometry/CoordinateBase.h"
#include "nodes/geometry/GeometryNode.h"

namespace core {

class RootContext;

// A list of points that geometry nodes index.
class Coordinate : public GeometryNode<Coordinate, CoordinateBase> {
public:
    explicit Coordinate(RootContext* rootContext);
    ~Coordinate() override;

    static void BuildFieldTable(FieldTable<Coordinate>& table);
};

} // namespace core
