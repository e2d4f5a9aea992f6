#include "runtime/support/RuntimeTestEnv.h"

#include "nodes/particles/ParticleRandom.h"
#include "nodes/particles/ParticleSimulation.h"
#include "nodes/particles/ParticleSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using runtimetest::RuntimeTestEnv;

// A scene with one particle system P; `fields` go into the system, the emitter and physics included.
struct ParticleScene {
    explicit ParticleScene(const std::string& fields)
        : env("#X3D V3.3 utf8\nPROFILE Full\nDEF P ParticleSystem { " + fields + " }\n") {
        core::SeedParticleRandom(12345);
        system = dynamic_cast<core::ParticleSystem*>(env.Node("P"));
        EXPECT_NE(system, nullptr);
    }
    size_t Advance(double dt, int frames = 1) {
        for (int i = 0; i < frames; ++i)
            system->GetOrCreateSimulation().Update(dt);
        return Particles().size();
    }
    const std::vector<core::Particle>& Particles() { return system->GetOrCreateSimulation().GetParticles(); }

    RuntimeTestEnv env;
    core::ParticleSystem* system = nullptr;
};

TEST(ParticleSystemTest, EmissionFollowsTheRateAndCarriesFractions) {
    struct Case {
        const char* fields;
        double dt;
        int frames;
        size_t expected;
    };
    const Case cases[] = {
        // The default rate is maxParticles over the lifetime: 40 a second.
        {"", 0.1, 10, 40},
        {"creationRate 20", 0.25, 4, 20},
        // Half a particle a frame: one every second frame.
        {"creationRate 5", 0.1, 3, 1},
        {"creationRate 5", 0.1, 4, 2},
        // No frame time, no particles.
        {"creationRate 100", 0.0, 5, 0},
    };
    for (const Case& c : cases) {
        ParticleScene scene(std::string("emitter PointEmitter { } ") + c.fields);
        EXPECT_EQ(scene.Advance(c.dt, c.frames), c.expected) << c.fields << " dt " << c.dt;
    }
}

TEST(ParticleSystemTest, ParticlesDieAtTheirLifetimeAndNoneAreMadeWithoutCreateParticles) {
    ParticleScene scene("emitter PointEmitter { speed 1 } creationRate 10 particleLifetime 1 lifetimeVariation 0");
    ASSERT_EQ(scene.Advance(0.5), 5u);
    for (const core::Particle& particle : scene.Particles()) {
        EXPECT_LE(particle.age, 0.5);
        EXPECT_DOUBLE_EQ(particle.lifetime, 1.0);
    }
    scene.system->createParticles.SetValueAndNotify(false);
    EXPECT_EQ(scene.Advance(0.4), 5u) << "living particles go on without new ones";
    EXPECT_EQ(scene.Advance(0.7), 0u) << "every particle is older than its lifetime";
    EXPECT_EQ(scene.Advance(1.0, 3), 0u);
}

TEST(ParticleSystemTest, NothingIsCreatedWithoutAnEmitter) {
    ParticleScene scene("emitter ForcePhysicsModel { } creationRate 100");
    EXPECT_EQ(scene.Advance(0.5, 2), 0u);
}

TEST(ParticleSystemTest, ForceModelsAccelerateEveryParticleWhateverItsMass) {
    struct Case {
        const char* physics;
        float accelerationY;
    };
    const Case cases[] = {
        {"ForcePhysicsModel { }", -9.8f},
        {"ForcePhysicsModel { } ForcePhysicsModel { force 0 -1 0 }", -10.8f},
        {"ForcePhysicsModel { gravity 0 2 0 }", 2.0f},
        {"ForcePhysicsModel { enabled FALSE }", 0.0f},
        // A wind without direction or turbulence does not blow.
        {"WindPhysicsModel { speed 5 }", 0.0f},
    };
    for (const Case& c : cases) {
        ParticleScene scene(std::string("emitter PointEmitter { speed 0 mass 3 surfaceArea 1 } creationRate 20 physics [ ") +
                            c.physics + " ]");
        scene.Advance(0.1, 10);
        ASSERT_FALSE(scene.Particles().empty()) << c.physics;
        for (const core::Particle& particle : scene.Particles()) {
            EXPECT_NEAR(particle.velocity.y, c.accelerationY * particle.age, 1e-4) << c.physics;
            EXPECT_FLOAT_EQ(particle.velocity.x, 0.0f) << c.physics;
        }
    }
}

TEST(ParticleSystemTest, WindPushesByAreaOverMassAndNeverMakesNonNumbers) {
    ParticleScene blown("emitter PointEmitter { speed 0 surfaceArea 0.01 mass 1 variation 0 } creationRate 20 "
                        "physics WindPhysicsModel { direction 1 0 0 speed 2 gustiness 0 }");
    blown.Advance(0.1, 5);
    ASSERT_FALSE(blown.Particles().empty());
    for (const core::Particle& particle : blown.Particles())
        EXPECT_NEAR(particle.velocity.x, 0.64615 * 4 * 0.01 * particle.age, 1e-5);

    ParticleScene reversed("emitter PointEmitter { speed 0 surfaceArea 1 } creationRate 20 "
                           "physics WindPhysicsModel { direction 1 0 0 speed -3 turbulence 0.5 }");
    reversed.Advance(0.1, 5);
    for (const core::Particle& particle : reversed.Particles())
        EXPECT_TRUE(std::isfinite(particle.position.x) && std::isfinite(particle.velocity.x));
}

TEST(ParticleSystemTest, MaxParticlesBoundsTheLivingCountWithoutRemovingAny) {
    ParticleScene scene("emitter PointEmitter { } creationRate 1000 maxParticles 10");
    EXPECT_EQ(scene.Advance(0.1), 10u);
    EXPECT_EQ(scene.Advance(0.1, 3), 10u);
    scene.system->maxParticles.SetValueAndNotify(3);
    EXPECT_EQ(scene.Advance(0.1), 10u) << "lowering the bound kills nobody early";
    scene.system->maxParticles.SetValueAndNotify(12);
    EXPECT_EQ(scene.Advance(0.1), 12u);
}

TEST(ParticleSystemTest, HostileValuesStayBounded) {
    struct Case {
        const char* fields;
        double dt;
        size_t expected;
    };
    const Case cases[] = {
        {"maxParticles -5 creationRate 100", 0.1, 0},
        {"maxParticles 0", 1.0, 0},
        // No rate means maxParticles over the lifetime; a negative lifetime makes that rate negative.
        {"creationRate -10", 1.0, 40},
        {"particleLifetime -1", 1.0, 0},
        // No lifetime makes the rate infinite: the system fills at once.
        {"maxParticles 50 particleLifetime 0 lifetimeVariation 0", 0.1, 50},
        {"maxParticles 2147483647 creationRate 1e30", 1.0, core::ParticleSimulation::kParticleLimit},
        {"creationRate 100", std::nan(""), 0},
        {"creationRate 100", -1.0, 0},
        {"creationRate 100", INFINITY, 0},
    };
    for (const Case& c : cases) {
        ParticleScene scene(std::string("emitter PointEmitter { speed 0 } ") + c.fields);
        EXPECT_EQ(scene.Advance(c.dt), c.expected) << c.fields << " dt " << c.dt;
        for (const core::Particle& particle : scene.Particles()) {
            ASSERT_TRUE(std::isfinite(particle.position.y)) << c.fields;
            // No speed: particles stay where they were emitted.
            ASSERT_EQ(particle.position, core::Vec3<float>()) << c.fields;
        }
    }
}

TEST(ParticleSystemTest, BoundsFollowTheParticlesUnlessFixed) {
    ParticleScene moving("emitter PointEmitter { speed 0 position 1 2 3 } creationRate 10 particleSize 0.5 0.25");
    core::Vec3<float> size;
    core::Vec3<float> center;
    moving.system->GetBBoxSize(size);
    EXPECT_EQ(size, core::Vec3<float>(2, 2, 2)) << "no particles yet";
    moving.Advance(0.5);
    moving.system->GetBBoxSize(size);
    moving.system->GetBBoxCenter(center);
    EXPECT_EQ(size, core::Vec3<float>(1, 1, 1));
    EXPECT_EQ(center, core::Vec3<float>(1, 2, 3));

    ParticleScene fixed("emitter PointEmitter { speed 0 position 1 2 3 } bboxSize 4 5 6 bboxCenter 0 1 0");
    fixed.Advance(0.5);
    fixed.system->GetBBoxSize(size);
    fixed.system->GetBBoxCenter(center);
    EXPECT_EQ(size, core::Vec3<float>(4, 5, 6));
    EXPECT_EQ(center, core::Vec3<float>(0, 1, 0));
}

} // namespace
