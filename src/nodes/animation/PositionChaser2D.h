#pragma once

#include "core/math/Vec2.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/animation/ChaserNode.h"

namespace core {

class RootContext;

// Chases its destination with a 2D position over a fixed time, easing in and out of every step.
class PositionChaser2D : public ChaserNode<PositionChaser2D, Vec2<float>, Vec2<float>>,
                         public LinearChase<Vec2<float>> {
public:
    explicit PositionChaser2D(RootContext* rootContext);
    ~PositionChaser2D() override;

    static void BuildFieldTable(FieldTable<PositionChaser2D>& table);
};

} // namespace core
