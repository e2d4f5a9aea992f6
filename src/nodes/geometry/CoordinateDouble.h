#pragma once

#include "core/nodetable/FieldTable.h"
#include "nodes/geometry/CoordinateBase.h"
#include "nodes/geometry/GeometryNode.h"

namespace core {

class RootContext;

// A point list under the X3D double-precision name; the points are held as single-precision floats like
// Coordinate's.
class CoordinateDouble : public GeometryNode<CoordinateDouble, CoordinateBase> {
public:
    explicit CoordinateDouble(RootContext* rootContext);
    ~CoordinateDouble() override;

    static void BuildFieldTable(FieldTable<CoordinateDouble>& table);
};

} // namespace core
