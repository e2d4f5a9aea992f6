/*
 * Gives the 3D damper its type number and field table, and supplies its filter step and closeness
 * test.
 */
#include "nodes/animation/PositionDamper.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

PositionDamper::PositionDamper(RootContext* rootContext) : DamperNode(rootContext) {
    SetNodeType(NodeTypePositionDamper);
}

PositionDamper::~PositionDamper() {
    RemoveFromContext();
    DeleteOutputRoutes();
}

void PositionDamper::BuildFieldTable(FieldTable<PositionDamper>& table) {
    AddDamperEntries(table, "PositionDamper", FieldCode::SFVec3f);
}

void PositionDamper::Approach(Stage& stage, const Stage& toward, float c) {
    ApproachLinearly(stage, toward, c);
}

// Compares squared lengths to avoid a square root. The test is strict: a distance of 5 with tol 5
// is not within.
bool PositionDamper::Within(const Stage& destination, const Stage& out, float tol) {
    const Vec3<float> d = destination - out;
    return d.Dot(d) < tol * tol;
}

} // namespace core
