#pragma once

#include "core/nodetable/FieldTable.h"
#include "nodes/animation/ChaserNode.h"

namespace core {

class RootContext;

// Chases its destination with a number over a fixed time, easing in and out of every step.
class ScalarChaser : public ChaserNode<ScalarChaser, float, float>, public LinearChase<float> {
public:
    explicit ScalarChaser(RootContext* rootContext);
    ~ScalarChaser() override;

    static void BuildFieldTable(FieldTable<ScalarChaser>& table);
};

} // namespace core
