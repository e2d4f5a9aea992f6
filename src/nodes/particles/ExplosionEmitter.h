#pragma once

#include "core/abstract/ParticleEmitterBase.h"
#include "core/fields/SF.h"
#include "core/math/Vec3.h"
#include "nodes/particles/ParticleNode.h"

namespace core {

class RootContext;

// Emits from one point in every direction.
class ExplosionEmitter : public ParticleNode<ExplosionEmitter, ParticleEmitterBase> {
public:
    explicit ExplosionEmitter(RootContext* rootContext);
    ~ExplosionEmitter() override;

    static void BuildFieldTable(FieldTable<ExplosionEmitter>& table);
    void Emit(Vec3<float>& position, Vec3<float>& direction) override;

};

} // namespace core
