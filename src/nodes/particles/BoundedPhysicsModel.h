#pragma once

#include "core/abstract/ParticlePhysicsModelBase.h"
#include "core/fields/SF.h"
#include "core/math/Vec3.h"
#include "core/nodefields/SFNodeDataType.h"
#include "nodes/particles/ParticleNode.h"

#include <string_view>

namespace core {

class RootContext;

// Keeps particles on one side of a geometry: a particle whose step crosses it bounces or is absorbed.
class BoundedPhysicsModel : public ParticleNode<BoundedPhysicsModel, ParticlePhysicsModelBase> {
public:
    explicit BoundedPhysicsModel(RootContext* rootContext);
    ~BoundedPhysicsModel() override;

    static void BuildFieldTable(FieldTable<BoundedPhysicsModel>& table);

    SFNodeDataType<20> geometry{this};
    SF<float> absorption{0.0f};
    SF<float> reflection{1.0f};
};

} // namespace core
