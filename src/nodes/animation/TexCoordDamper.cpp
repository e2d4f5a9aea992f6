#include "nodes/animation/TexCoordDamper.h"

#include "core/nodetable/NodeTypeNumbers.h"

#include <algorithm>

namespace core {

TexCoordDamper::TexCoordDamper(RootContext* rootContext) : DamperNode(rootContext) {
    SetNodeType(NodeTypeTexCoordDamper);
}

TexCoordDamper::~TexCoordDamper() {
    RemoveFromContext();
    DeleteOutputRoutes();
}

void TexCoordDamper::BuildFieldTable(FieldTable<TexCoordDamper>& table) {
    AddDamperEntries(table, "TexCoordDamper", FieldCode::MFVec2f);
}

void TexCoordDamper::Approach(Stage& stage, const Stage& toward, float c) {
    for (size_t i = 0; i < toward.size() && i < stage.size(); ++i)
        ApproachLinearly(stage[i], toward[i], c);
}

bool TexCoordDamper::Within(const Stage& destination, const Stage& out, float tol) {
    float largest = 0;
    for (size_t i = 0; i < destination.size() && i < out.size(); ++i) {
        const Vec2<float> d = destination[i] - out[i];
        largest = std::max(largest, d.Dot(d));
    }
    return largest < tol * tol;
}

} // namespace core
