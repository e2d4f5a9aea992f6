#pragma once

#include "core/fields/MF.h"
#include "core/math/Vec2.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/animation/DamperNode.h"

#include <vector>

namespace core {

class RootContext;

// Makes a list of texture coordinates follow its destination point by point.
class TexCoordDamper : public DamperNode<TexCoordDamper, MF<Vec2<float>>, std::vector<Vec2<float>>> {
public:
    using Stage = std::vector<Vec2<float>>;

    explicit TexCoordDamper(RootContext* rootContext);
    ~TexCoordDamper() override;

    static void BuildFieldTable(FieldTable<TexCoordDamper>& table);

    static const std::vector<Vec2<float>>& ToStage(const std::vector<Vec2<float>>& value) { return value; }
    static const std::vector<Vec2<float>>& FromStage(const std::vector<Vec2<float>>& stage) { return stage; }
    static void Approach(Stage& stage, const Stage& toward, float c);
    static bool Within(const Stage& destination, const Stage& out, float tol);
    static void FitStages(std::vector<Stage>& stages, const Stage& destination) {
        FitArrayStages(stages, destination);
    }
};

} // namespace core
