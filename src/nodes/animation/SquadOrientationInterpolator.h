#pragma once

#include "core/fields/MF.h"
#include "core/fields/SF.h"
#include "core/math/Rotation4.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/animation/InterpolatorNode.h"

namespace core {

class RootContext;

// Interpolates rotations by spherical quadrangle interpolation, passing smoothly through the keys.
class SquadOrientationInterpolator : public InterpolatorNode<SquadOrientationInterpolator> {
public:
    explicit SquadOrientationInterpolator(RootContext* rootContext);
    ~SquadOrientationInterpolator() override;

    static void BuildFieldTable(FieldTable<SquadOrientationInterpolator>& table);

    NodeField* ReadValueChanged();
    void Evaluate();

    SF<bool> closed;
    MF<Rotation4<float>> keyValue;
    SF<bool> normalizeVelocity;
    SF<Rotation4<float>> value_changed;
};

} // namespace core
