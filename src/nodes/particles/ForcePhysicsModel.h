#pragma once

#include "core/abstract/ParticlePhysicsModelBase.h"
#include "core/fields/SF.h"
#include "core/math/Vec3.h"
#include "core/nodefields/SFNodeDataType.h"
#include "nodes/particles/ParticleNode.h"

#include <string_view>

namespace core {

class RootContext;

// A constant acceleration of every particle, whatever its mass.
class ForcePhysicsModel : public ParticleNode<ForcePhysicsModel, ParticlePhysicsModelBase> {
public:
    explicit ForcePhysicsModel(RootContext* rootContext);
    ~ForcePhysicsModel() override;

    static void BuildFieldTable(FieldTable<ForcePhysicsModel>& table);
    // "gravity" is an older name of the force.
    uint16_t GetFieldIndex(std::string_view name) const override;
    SF<Vec3<float>> force{Vec3<float>(0, -9.8f, 0)};
};

} // namespace core
