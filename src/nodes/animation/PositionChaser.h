#pragma once

#include "core/math/Vec3.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/animation/ChaserNode.h"

namespace core {

class RootContext;

// Chases its destination with a 3D position over a fixed time, easing in and out of every step.
class PositionChaser : public ChaserNode<PositionChaser, Vec3<float>, Vec3<float>>,
                       public LinearChase<Vec3<float>> {
public:
    explicit PositionChaser(RootContext* rootContext);
    ~PositionChaser() override;

    static void BuildFieldTable(FieldTable<PositionChaser>& table);
};

} // namespace core
