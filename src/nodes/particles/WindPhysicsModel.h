#pragma once

#include "core/abstract/ParticlePhysicsModelBase.h"
#include "core/fields/SF.h"
#include "core/math/Vec3.h"
#include "core/nodefields/SFNodeDataType.h"
#include "nodes/particles/ParticleNode.h"

#include <string_view>

namespace core {

class RootContext;

// A gusty, turbulent wind that pushes particles by their surface area over their mass.
class WindPhysicsModel : public ParticleNode<WindPhysicsModel, ParticlePhysicsModelBase> {
public:
    explicit WindPhysicsModel(RootContext* rootContext);
    ~WindPhysicsModel() override;

    static void BuildFieldTable(FieldTable<WindPhysicsModel>& table);

    SF<Vec3<float>> direction;
    SF<float> gustiness{0.1f};
    SF<float> speed{0.1f};
    SF<float> turbulence{0.0f};
};

} // namespace core
