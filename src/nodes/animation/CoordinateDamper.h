/*
 * Declares a damper whose filter stages are whole point lists, so their lengths have to be matched
 * to the destination as well as their values.
 */
#pragma once

#include "core/fields/MF.h"
#include "core/math/Vec3.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/animation/DamperNode.h"

#include <vector>

namespace core {

class RootContext;

// Makes a list of 3D points follow its destination point by point.
class CoordinateDamper : public DamperNode<CoordinateDamper, MF<Vec3<float>>, std::vector<Vec3<float>>> {
public:
    using Stage = std::vector<Vec3<float>>;

    explicit CoordinateDamper(RootContext* rootContext);
    ~CoordinateDamper() override;

    static void BuildFieldTable(FieldTable<CoordinateDamper>& table);

    // Field value and stage have the same type, so both conversions hand back their argument by
    // reference without copying; the result lives only as long as that argument.
    static const std::vector<Vec3<float>>& ToStage(const std::vector<Vec3<float>>& value) { return value; }
    static const std::vector<Vec3<float>>& FromStage(const std::vector<Vec3<float>>& stage) { return stage; }
    static void Approach(Stage& stage, const Stage& toward, float c);
    static bool Within(const Stage& destination, const Stage& out, float tol);
    // Needed because a destination can differ in length from the stages, which a single colour
    // cannot.
    static void FitStages(std::vector<Stage>& stages, const Stage& destination) {
        FitArrayStages(stages, destination);
    }
};

} // namespace core
