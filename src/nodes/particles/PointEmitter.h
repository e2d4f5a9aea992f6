#pragma once

#include "core/abstract/ParticleEmitterBase.h"
#include "core/fields/SF.h"
#include "core/math/Vec3.h"
#include "nodes/particles/ParticleNode.h"

namespace core {

class RootContext;

// Emits from one point along a direction that may vary per particle.
class PointEmitter : public ParticleNode<PointEmitter, ParticleEmitterBase> {
public:
    explicit PointEmitter(RootContext* rootContext);
    ~PointEmitter() override;

    static void BuildFieldTable(FieldTable<PointEmitter>& table);
    void Emit(Vec3<float>& position, Vec3<float>& direction) override;
    SF<Vec3<float>> direction{Vec3<float>(0, 1, 0)};
    SF<Vec3<float>> directionVariation;
};

} // namespace core
