#pragma once

#include "core/abstract/ParticleEmitterBase.h"
#include "core/fields/SF.h"
#include "core/math/Vec3.h"
#include "nodes/particles/ParticleNode.h"

namespace core {

class RootContext;

// Emits from one point into a cone around a direction.
class ConeEmitter : public ParticleNode<ConeEmitter, ParticleEmitterBase> {
public:
    explicit ConeEmitter(RootContext* rootContext);
    ~ConeEmitter() override;

    static void BuildFieldTable(FieldTable<ConeEmitter>& table);
    void Emit(Vec3<float>& position, Vec3<float>& direction) override;
    SF<float> angle{0.7853982f};
    SF<Vec3<float>> direction{Vec3<float>(0, 1, 0)};
};

} // namespace core
