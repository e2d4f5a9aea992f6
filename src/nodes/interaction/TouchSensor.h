#pragma once

#include "core/abstract/TouchSensorBase.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/interaction/PointingSensorNode.h"

namespace core {

class RootContext;

// Reports the pointer over, pressing and releasing on the geometry of its grouping parent.
class TouchSensor : public PointingSensorNode<TouchSensor, TouchSensorBase> {
public:
    explicit TouchSensor(RootContext* rootContext);
    ~TouchSensor() override;

    static void BuildFieldTable(FieldTable<TouchSensor>& table);
};

} // namespace core
