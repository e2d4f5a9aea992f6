/*
 * Gives the 2D damper its type number and field table, and supplies its filter step and closeness
 * test.
 */
#include "nodes/animation/PositionDamper2D.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

PositionDamper2D::PositionDamper2D(RootContext* rootContext) : DamperNode(rootContext) {
    SetNodeType(NodeTypePositionDamper2D);
}

PositionDamper2D::~PositionDamper2D() {
    RemoveFromContext();
    DeleteOutputRoutes();
}

void PositionDamper2D::BuildFieldTable(FieldTable<PositionDamper2D>& table) {
    AddDamperEntries(table, "PositionDamper2D", FieldCode::SFVec2f);
}

void PositionDamper2D::Approach(Stage& stage, const Stage& toward, float c) {
    ApproachLinearly(stage, toward, c);
}

// Compares squared lengths to avoid a square root. The test is strict, so a tol of 0 rejects even
// an exact match.
bool PositionDamper2D::Within(const Stage& destination, const Stage& out, float tol) {
    const Vec2<float> d = destination - out;
    return d.Dot(d) < tol * tol;
}

} // namespace core
