#pragma once

#include "core/abstract/ChildBase.h"
#include "core/fields/MF.h"
#include "core/fields/SF.h"
#include "core/math/Vec2.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/animation/AnimationNode.h"

namespace core {

class NodeField;
class RootContext;

// Reshapes a fraction so that it accelerates out of each key and decelerates into the next; the result
// is meant for an interpolator's set_fraction.
class EaseInEaseOut : public AnimationNode<EaseInEaseOut, ChildBase> {
public:
    explicit EaseInEaseOut(RootContext* rootContext);
    ~EaseInEaseOut() override;

    static void BuildFieldTable(FieldTable<EaseInEaseOut>& table);

    void SetFraction(NodeField* value);
    // The eased value of fraction f with the current keys.
    float Ease(float f) const;

    SF<float> set_fraction;
    MF<float> key;
    MF<Vec2<float>> easeInEaseOut;
    SF<float> modifiedFraction_changed;
};

} // namespace core
