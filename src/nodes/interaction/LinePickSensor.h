#pragma once

#include "core/abstract/PickingBase.h"
#include "core/fields/MF.h"
#include "core/math/Vec2.h"
#include "core/math/Vec3.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/interaction/InteractionNode.h"

namespace core {

class RootContext;

// A picking sensor kept as data: its fields are stored and routed, but nothing casts its lines, so isActive
// stays FALSE and the picked lists stay empty. The environmental-sensor flag only lets that walk descend
// into the groups holding one.
class LinePickSensor : public InteractionNode<LinePickSensor, PickingBase> {
public:
    explicit LinePickSensor(RootContext* rootContext);
    ~LinePickSensor() override;

    static void BuildFieldTable(FieldTable<LinePickSensor>& table);

    MF<Vec3<float>> pickedNormal;
    MF<Vec3<float>> pickedPoint;
    MF<Vec2<float>> pickedTextureCoordinate;
};

} // namespace core
