/*
 * Plugs quaternion stages into the damper chain, which converts incoming rotations once, moves the
 * stages each step and converts the last one back for output.
 */
#pragma once

#include "core/fields/SF.h"
#include "core/math/Quaternion.h"
#include "core/math/Rotation4.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/animation/DamperNode.h"

namespace core {

class RootContext;

// Makes a rotation follow its destination through a chain of spherical filters, the short way round.
class OrientationDamper : public DamperNode<OrientationDamper, SF<Rotation4<float>>, Quaternion<float>> {
public:
    using Stage = Quaternion<float>;

    explicit OrientationDamper(RootContext* rootContext);
    ~OrientationDamper() override;

    static void BuildFieldTable(FieldTable<OrientationDamper>& table);

    static Quaternion<float> ToStage(const Rotation4<float>& value) { return Quaternion<float>(value); }
    static Rotation4<float> FromStage(const Quaternion<float>& stage);
    static void Approach(Stage& stage, const Stage& toward, float c);
    // Compares the angle left, in radians, with tol; Update sets isActive to the opposite of this
    // result.
    static bool Within(const Stage& destination, const Stage& out, float tol);
    // A single rotation has no length to match to the destination, so there is nothing to fit.
    static void FitStages(std::vector<Stage>&, const Stage&) {}
};

} // namespace core
