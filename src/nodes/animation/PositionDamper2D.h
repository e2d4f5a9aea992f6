/*
 * Adapts the generic damper to Vec2 through static hooks; values and stages share one type, so
 * conversion is the identity.
 */
#pragma once

#include "core/fields/SF.h"
#include "core/math/Vec2.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/animation/DamperNode.h"

namespace core {

class RootContext;

// Makes a 2D position follow its destination through a chain of exponential filters.
class PositionDamper2D : public DamperNode<PositionDamper2D, SF<Vec2<float>>, Vec2<float>> {
public:
    using Stage = Vec2<float>;

    explicit PositionDamper2D(RootContext* rootContext);
    ~PositionDamper2D() override;

    static void BuildFieldTable(FieldTable<PositionDamper2D>& table);

    // Returns the argument itself, not a copy, so the reference lasts only as long as the value
    // passed in.
    static const Vec2<float>& ToStage(const Vec2<float>& value) { return value; }
    static const Vec2<float>& FromStage(const Vec2<float>& stage) { return stage; }
    static void Approach(Stage& stage, const Stage& toward, float c);
    static bool Within(const Stage& destination, const Stage& out, float tol);
    // A Vec2 stage has a fixed size, so there is nothing to fit.
    static void FitStages(std::vector<Stage>&, const Stage&) {}
};

} // namespace core
