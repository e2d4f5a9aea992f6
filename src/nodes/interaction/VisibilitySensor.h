#pragma once

#include "core/abstract/EnvironmentalSensorBase.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/interaction/InteractionNode.h"

namespace core {

class RootContext;

// Reports its box coming into and leaving the view; the environmental-sensor walk decides visibility once
// a frame against the view volume of the layer's viewer.
class VisibilitySensor : public InteractionNode<VisibilitySensor, EnvironmentalSensorBase> {
public:
    explicit VisibilitySensor(RootContext* rootContext);
    ~VisibilitySensor() override;

    static void BuildFieldTable(FieldTable<VisibilitySensor>& table);
};

} // namespace core
