#pragma once

#include "core/fields/SF.h"
#include "core/math/Vec3.h"
#include "core/node/NodeBase.h"

#include <vector>

namespace core {

class RootContext;

// Base of the particle emitters.
class ParticleEmitterBase : public NodeBase {
public:
    explicit ParticleEmitterBase(RootContext* rootContext);
    ~ParticleEmitterBase() override;

    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;
    // The initial position and velocity of a new particle.
    virtual void Emit(Vec3<float>& position, Vec3<float>& velocity) = 0;

    SF<Vec3<float>>& GetPositionField() { return m_position; }
    const SF<Vec3<float>>& GetPositionField() const { return m_position; }
    SF<float>& GetSpeedField() { return m_speed; }
    const SF<float>& GetSpeedField() const { return m_speed; }
    SF<float>& GetSpeedVariationField() { return m_speedVariation; }
    const SF<float>& GetSpeedVariationField() const { return m_speedVariation; }
    SF<float>& GetVariationField() { return m_variation; }
    const SF<float>& GetVariationField() const { return m_variation; }
    SF<float>& GetMassField() { return m_mass; }
    const SF<float>& GetMassField() const { return m_mass; }
    SF<float>& GetMassVariationField() { return m_massVariation; }
    const SF<float>& GetMassVariationField() const { return m_massVariation; }
    SF<float>& GetSurfaceAreaField() { return m_surfaceArea; }
    const SF<float>& GetSurfaceAreaField() const { return m_surfaceArea; }
    SF<float>& GetSurfaceAreaVariationField() { return m_surfaceAreaVariation; }
    const SF<float>& GetSurfaceAreaVariationField() const { return m_surfaceAreaVariation; }

protected:
    SF<Vec3<float>> m_position;
    SF<float> m_speed;
    SF<float> m_speedVariation;
    SF<float> m_variation;
    SF<float> m_mass;
    SF<float> m_massVariation;
    SF<float> m_surfaceArea;
    SF<float> m_surfaceAreaVariation;
};

} // namespace core
