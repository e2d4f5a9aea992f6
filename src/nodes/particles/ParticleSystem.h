#pragma once

#include "core/abstract/ShapeBase.h"
#include "core/fields/MF.h"
#include "core/fields/SF.h"
#include "core/math/Vec2.h"
#include "core/math/Vec3.h"
#include "core/nodefields/MFNodeDataType.h"
#include "core/nodefields/SFNodeDataType.h"
#include "nodes/particles/ParticleNode.h"

#include <memory>
#include <optional>
#include <string>

namespace core {

class ParticleSimulation;
class ParticleSystemRenderCache;
class RootContext;

// A shape drawn as a cloud of particles that its emitter creates and its physics models move. The node
// holds the configuration; the particles live in its simulation, which the node owns once the first
// frame advances it. A clone starts without one.
class ParticleSystem : public ParticleNode<ParticleSystem, ShapeBase> {
public:
    explicit ParticleSystem(RootContext* rootContext);
    ~ParticleSystem() override;

    static void BuildFieldTable(FieldTable<ParticleSystem>& table);

    // The box the particles occupy when the node has no fixed box, else the fixed box.
    void GetBBoxSize(Vec3<float>& size) const override;
    void GetBBoxCenter(Vec3<float>& center) const override;

    ParticleSimulation* GetSimulation() const { return m_simulation.get(); }
    ParticleSimulation& GetOrCreateSimulation();
    // Advances the particles by the browser's frame time.
    void AdvanceFrame();
    // The render preparation's step: advances once, then not again until the system has been drawn, so a
    // system that is not drawn (culled, in an unchosen choice) stops ageing.
    void AdvanceForDrawing();
    // Called by the renderer when it draws the system.
    void MarkDrawn() { m_advancedSinceDrawn = false; }

    ParticleSystemRenderCache* GetRenderCache() const { return m_renderCache.get(); }
    void SetRenderCache(std::unique_ptr<ParticleSystemRenderCache> cache);

    bool HasFixedBBox() const;
    // Logs a geometry type that is no known word, or copies of a missing geometry; never invalidates.
    std::optional<std::string> Validate() override;

    SF<bool> createParticles{true};
    SF<bool> enabled{true};
    SF<float> lifetimeVariation{0.25f};
    SF<int> maxParticles{200};
    SF<float> particleLifetime{5.0f};
    SF<Vec2<float>> particleSize{Vec2<float>(0.02f, 0.02f)};
    SF<Vec2<float>> particleSizeVariation;
    SF<float> creationRate{0.0f};
    SF<float> creationRateVariation{0.0f};
    SF<bool> isActive{false};
    SF<Vec3<float>> bboxCenter;
    SF<Vec3<float>> bboxSize{Vec3<float>(-1, -1, -1)};
    SFNodeDataType<10> colorRamp{this};
    MF<float> colorVariationHSV;
    MF<float> colorKey;
    SFNodeDataType<29> emitter{this};
    SF<std::string> geometryType{std::string("QUAD")};
    MFNodeDataType<30> physics{this};
    SFNodeDataType<39> texCoordRamp{this};
    MF<float> texCoordKey;
    MF<Vec3<float>> scaleRamp;
    MF<float> scaleKey;
    SF<Vec3<float>> pointAttenuation{Vec3<float>(1, 0, 0)};
    SF<float> pointFadeThreshold{1.0f};

private:
    std::unique_ptr<ParticleSimulation> m_simulation;
    std::unique_ptr<ParticleSystemRenderCache> m_renderCache;
    bool m_advancedSinceDrawn = false;
};

} // namespace core
