/*
 * Supplies the list-of-points steps for DamperNode: moving one filter stage toward another and
 * testing for arrival.
 */
#include "nodes/animation/CoordinateDamper.h"

#include "core/nodetable/NodeTypeNumbers.h"

#include <algorithm>

namespace core {

CoordinateDamper::CoordinateDamper(RootContext* rootContext) : DamperNode(rootContext) {
    SetNodeType(NodeTypeCoordinateDamper);
}

CoordinateDamper::~CoordinateDamper() {
    RemoveFromContext();
    DeleteOutputRoutes();
}

void CoordinateDamper::BuildFieldTable(FieldTable<CoordinateDamper>& table) {
    AddDamperEntries(table, "CoordinateDamper", FieldCode::MFVec3f);
}

// Stops at the shorter list, so points without a partner stay as they are.
void CoordinateDamper::Approach(Stage& stage, const Stage& toward, float c) {
    for (size_t i = 0; i < toward.size() && i < stage.size(); ++i)
        ApproachLinearly(stage[i], toward[i], c);
}

// The farthest point decides. With tol 0.1, distances 0.03 and 0.2 give 0.04 against 0.01, so it
// has not arrived.
bool CoordinateDamper::Within(const Stage& destination, const Stage& out, float tol) {
    float largest = 0;
    for (size_t i = 0; i < destination.size() && i < out.size(); ++i) {
        const Vec3<float> d = destination[i] - out[i];
        largest = std::max(largest, d.Dot(d));
    }
    return largest < tol * tol;
}

} // namespace core
