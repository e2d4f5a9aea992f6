/*
 * Adapts the generic damper to Vec3 through static hooks; values and stages share one type, so
 * conversion is the identity.
 */
#pragma once

#include "core/fields/SF.h"
#include "core/math/Vec3.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/animation/DamperNode.h"

namespace core {

class RootContext;

// Makes a 3D position follow its destination through a chain of exponential filters.
class PositionDamper : public DamperNode<PositionDamper, SF<Vec3<float>>, Vec3<float>> {
public:
    using Stage = Vec3<float>;

    explicit PositionDamper(RootContext* rootContext);
    ~PositionDamper() override;

    static void BuildFieldTable(FieldTable<PositionDamper>& table);

    // Returns the argument itself, not a copy, so the reference lasts only as long as the value
    // passed in.
    static const Vec3<float>& ToStage(const Vec3<float>& value) { return value; }
    static const Vec3<float>& FromStage(const Vec3<float>& stage) { return stage; }
    static void Approach(Stage& stage, const Stage& toward, float c);
    static bool Within(const Stage& destination, const Stage& out, float tol);
    // A Vec3 stage has a fixed size, so there is nothing to fit.
    static void FitStages(std::vector<Stage>&, const Stage&) {}
};

} // namespace core
