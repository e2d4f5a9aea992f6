#pragma once

#include "core/abstract/DragSensor2DBase.h"
#include "core/fields/SF.h"
#include "core/math/Vec2.h"
#include "core/math/Vec3.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/structure/StructureNode.h"

namespace core {

class Namespace;
class NodeField;
class RootContext;

// A drag sensor that turns pointer motion into a translation in its local x-y plane.
class PlaneSensor2D : public StructureNode<PlaneSensor2D, DragSensor2DBase> {
public:
    explicit PlaneSensor2D(RootContext* rootContext);
    ~PlaneSensor2D() override;

    static void BuildFieldTable(FieldTable<PlaneSensor2D>& table);

    NodeBase* Clone(NodeField* parentField, Namespace* target) override;

    // A press on an active sensor starts the drag again from the new point.
    void Press(const Vec3<float>& hitPoint) override;
    void Drag2D(const Vec2<float>& point) override;
    void ReleasePointer() override;

    SF<Vec2<float>> maxPosition;
    SF<Vec2<float>> minPosition;
    SF<Vec2<float>> offset;
    SF<Vec2<float>> translation_changed;

private:
    void _Start(const Vec3<float>& point);
};

} // namespace core
