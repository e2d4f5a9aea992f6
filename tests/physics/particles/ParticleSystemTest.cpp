/*
 * Steps whole particle systems through fixed time intervals and compares the living particles with
 * values worked out by hand, from counts and velocities to colours and hits on geometry.
 * ParticleScene does the shared work: it wraps a field text into an X3D scene, seeds the generator
 * and finds the system, and its Advance steps the simulation and returns how many particles live.
 * Tests that change a field midway do so between two Advance calls. Particles are born at
 * different moments, so many expectations are functions of a particle's own age, not of the total
 * time.
 */
#include "runtime/support/RuntimeTestEnv.h"

#include "nodes/particles/ParticleRandom.h"
#include "nodes/particles/ParticleSimulation.h"
#include "nodes/particles/ParticleSystem.h"
#include "services/util/RandomNumbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>

namespace {

using runtimetest::RuntimeTestEnv;

// A scene with one particle system P; `fields` go into the system, the emitter and physics included.
struct ParticleScene {
    explicit ParticleScene(const std::string& fields)
        : env("#X3D V3.3 utf8\nPROFILE Full\nDEF P ParticleSystem { " + fields + " }\n") {
        core::SeedRandom(12345);
        system = dynamic_cast<core::ParticleSystem*>(env.Node("P"));
        // Fatal assertions cannot be used in a constructor, so a missing system is reported here
        // without ending the test.
        EXPECT_NE(system, nullptr);
    }
    // Runs the given number of equal steps of dt seconds and returns the living count after the
    // last one. The number of steps matters as well as their sum, because creation and collisions
    // are worked out step by step.
    size_t Advance(double dt, int frames = 1) {
        for (int i = 0; i < frames; ++i)
            system->GetOrCreateSimulation().Update(dt);
        return Particles().size();
    }
    // Gives the simulation's own list and not a copy, so a reference to it should not be carried
    // across an Advance, which may add and remove particles.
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
    // The part of a particle left over after a frame has to carry on. At 5 a second a frame of 0.1
    // s adds 0.5, so three frames add up to 1.5 and give 1 particle, whereas rounding each frame
    // by itself would give 0 or 3.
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
    // Without variation every lifetime is exactly 1, which makes the moments of death below
    // predictable.
    ParticleScene scene("emitter PointEmitter { speed 1 } creationRate 10 particleLifetime 1 lifetimeVariation 0");
    // 10 a second for 0.5 s makes 5 particles, none of them older than the 0.5 s simulated so far.
    ASSERT_EQ(scene.Advance(0.5), 5u);
    for (const core::Particle& particle : scene.Particles()) {
        EXPECT_LE(particle.age, 0.5);
        EXPECT_DOUBLE_EQ(particle.lifetime, 1.0);
    }
    scene.system->createParticles.SetValueAndNotify(false);
    // 0.9 s have passed in all, so even the oldest particle is still under its lifetime of 1.
    EXPECT_EQ(scene.Advance(0.4), 5u) << "living particles go on without new ones";
    // Creation stopped 0.4 + 0.7 = 1.1 s ago, so even a particle born at the very end of the first
    // step has outlived its second.
    EXPECT_EQ(scene.Advance(0.7), 0u) << "every particle is older than its lifetime";
    EXPECT_EQ(scene.Advance(1.0, 3), 0u);
}

TEST(ParticleSystemTest, NothingIsCreatedWithoutAnEmitter) {
    // The emitter field holds a node that is no emitter. The rate asks for 50 particles a step,
    // yet none may appear.
    ParticleScene scene("emitter ForcePhysicsModel { } creationRate 100");
    EXPECT_EQ(scene.Advance(0.5, 2), 0u);
}

TEST(ParticleSystemTest, ForceModelsAccelerateEveryParticleWhateverItsMass) {
    struct Case {
        const char* physics;
        float accelerationY;
    };
    // Enabled models add up: the default -9.8 and a force of -1 give -10.8. The field gravity sets
    // the same vector as force and replaces the default, hence the +2.
    const Case cases[] = {
        {"ForcePhysicsModel { }", -9.8f},
        {"ForcePhysicsModel { } ForcePhysicsModel { force 0 -1 0 }", -10.8f},
        {"ForcePhysicsModel { gravity 0 2 0 }", 2.0f},
        {"ForcePhysicsModel { enabled FALSE }", 0.0f},
        // A wind without direction or turbulence does not blow.
        {"WindPhysicsModel { speed 5 }", 0.0f},
    };
    for (const Case& c : cases) {
        // With speed 0 all velocity comes from the models. The mass of 3 would show up as a third
        // of the expected value if the force were divided by it.
        ParticleScene scene(std::string("emitter PointEmitter { speed 0 mass 3 surfaceArea 1 } creationRate 20 physics [ ") +
                            c.physics + " ]");
        scene.Advance(0.1, 10);
        ASSERT_FALSE(scene.Particles().empty()) << c.physics;
        for (const core::Particle& particle : scene.Particles()) {
            // Velocity is acceleration times the particle's own age: under the default force a
            // particle 0.5 s old moves at -4.9.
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
    // The wind speed enters squared, so 2 gives the factor 4, and the area of 0.01 is divided by a
    // mass of 1. The acceleration is 0.64615 * 4 * 0.01 = 0.025846, or a velocity of about 0.0103
    // at an age of 0.4 s.
    for (const core::Particle& particle : blown.Particles())
        EXPECT_NEAR(particle.velocity.x, 0.64615 * 4 * 0.01 * particle.age, 1e-5);

    // Only a wind that blows draws the gust: a switched-off gusty one after it leaves the gust alone.
    ParticleScene calm("emitter PointEmitter { speed 0 surfaceArea 0.01 mass 1 variation 0 } creationRate 20 "
                       "physics [ WindPhysicsModel { direction 1 0 0 speed 2 gustiness 0 } "
                       "WindPhysicsModel { enabled FALSE gustiness 1000 } ]");
    calm.Advance(0.1, 5);
    ASSERT_FALSE(calm.Particles().empty());
    for (const core::Particle& particle : calm.Particles())
        EXPECT_NEAR(particle.velocity.x, 0.64615 * 4 * 0.01 * particle.age, 1e-5);

    // Turbulence makes the push random, so this part asks only that a negative speed leaves finite
    // numbers.
    ParticleScene reversed("emitter PointEmitter { speed 0 surfaceArea 1 } creationRate 20 "
                           "physics WindPhysicsModel { direction 1 0 0 speed -3 turbulence 0.5 }");
    reversed.Advance(0.1, 5);
    for (const core::Particle& particle : reversed.Particles())
        EXPECT_TRUE(std::isfinite(particle.position.x) && std::isfinite(particle.velocity.x));
}

TEST(ParticleSystemTest, MaxParticlesBoundsTheLivingCountWithoutRemovingAny) {
    // The rate asks for 100 particles in each 0.1 s step, so from the first step on the count is
    // set by maxParticles alone.
    ParticleScene scene("emitter PointEmitter { } creationRate 1000 maxParticles 10");
    EXPECT_EQ(scene.Advance(0.1), 10u);
    EXPECT_EQ(scene.Advance(0.1, 3), 10u);
    scene.system->maxParticles.SetValueAndNotify(3);
    EXPECT_EQ(scene.Advance(0.1), 10u) << "lowering the bound kills nobody early";
    // Ten are still alive, so a bound of 12 leaves room for just two more.
    scene.system->maxParticles.SetValueAndNotify(12);
    EXPECT_EQ(scene.Advance(0.1), 12u);
}

TEST(ParticleSystemTest, HostileValuesStayBounded) {
    struct Case {
        const char* fields;
        double dt;
        size_t expected;
    };
    // A creationRate of -10 counts as not given and falls back to the default rate of 40 a second.
    // At 1e30 a second the number asked for is beyond any integer type, so the count has to come
    // from the simulation's own limit. A step that is not a number, negative or infinite creates
    // nothing.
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
            // These checks are fatal because one case holds kParticleLimit particles and would
            // otherwise report a failure for each.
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
    // The size is asked for before the first step, when there are no particles to measure.
    moving.system->GetBBoxSize(size);
    EXPECT_EQ(size, core::Vec3<float>(2, 2, 2)) << "no particles yet";
    moving.Advance(0.5);
    moving.system->GetBBoxSize(size);
    moving.system->GetBBoxCenter(center);
    // All particles rest at 1 2 3, so the box has no extent from their positions. What remains is
    // 1 on every axis, twice the wider particle side of 0.5.
    EXPECT_EQ(size, core::Vec3<float>(1, 1, 1));
    EXPECT_EQ(center, core::Vec3<float>(1, 2, 3));

    // A given bboxSize wins: size and centre come back as written, although the particles sit at 1
    // 2 3.
    ParticleScene fixed("emitter PointEmitter { speed 0 position 1 2 3 } bboxSize 4 5 6 bboxCenter 0 1 0");
    fixed.Advance(0.5);
    fixed.system->GetBBoxSize(size);
    fixed.system->GetBBoxCenter(center);
    EXPECT_EQ(size, core::Vec3<float>(4, 5, 6));
    EXPECT_EQ(center, core::Vec3<float>(0, 1, 0));
}

// Ramps are read at each particle's own age, so the expectations are functions of it.
TEST(ParticleSystemTest, ColorAndScaleRampsFollowTheParticleAge) {
    using Rgba = std::array<float, 4>;
    // Colour and scale are given as functions of the age, because each of the particles is at a
    // different point of the ramp when it is checked.
    struct Case {
        const char* fields;
        std::function<Rgba(double)> color;
        std::function<core::Vec3<float>(double)> scale;
    };
    auto unscaled = [](double) { return core::Vec3<float>(1, 1, 1); };
    const Case cases[] = {
        {"",
         [](double) {
             return Rgba{1, 1, 1, 1};
         },
         unscaled},
        // Red to blue turns through magenta (hue 300), never through grey; after the last key it stays blue.
        {"colorRamp Color { color [1 0 0, 0 0 1] } colorKey [0 1]",
         [](double age) {
             // The hue turns while saturation and brightness stay full. At age 0.25 this gives 1 0
             // 0.5 and at 0.5 it gives 1 0 1, where a plain blend of the components would give 0.5
             // 0 0.5. The minimum holds the last colour after key 1.
             const float t = static_cast<float>(std::min(age, 1.0));
             return Rgba{std::min(1.0f, 2 - 2 * t), 0, std::min(1.0f, 2 * t), 1};
         },
         unscaled},
        // Alpha blends linearly; a key before every age gives its colour until the next key.
        {"colorRamp ColorRGBA { color [0 1 0 1, 0 1 0 0.5, 0 1 0 0] } colorKey [0.2 0.6 1]",
         [](double age) {
             // At age 0.4, halfway between the first two keys, alpha is 0.75; at 0.8 it is 0.25.
             const float a = age <= 0.2   ? 1.0f
                             : age <= 0.6 ? 1.0f - 0.5f * static_cast<float>((age - 0.2) / 0.4)
                             : age <= 1   ? 0.5f - 0.5f * static_cast<float>((age - 0.6) / 0.4)
                                          : 0.0f;
             return Rgba{0, 1, 0, a};
         },
         unscaled},
        // Fewer colours than keys: the surplus keys are ignored.
        {"colorRamp Color { color [1 1 0] } colorKey [0.3 0.9]",
         [](double) {
             // The one colour belongs to key 0.3 and applies at every age, before that key as well
             // as after 0.9.
             return Rgba{1, 1, 0, 1};
         },
         unscaled},
        {"scaleKey [0 1] scaleRamp [1 1 1, 3 5 1]",
         [](double) {
             return Rgba{1, 1, 1, 1};
         },
         [](double age) {
             // Each axis blends by itself: at age 0.5 the scale is 2 3 1, and from age 1 on it
             // stays 3 5 1.
             const float t = static_cast<float>(std::min(age, 1.0));
             return core::Vec3<float>(1 + 2 * t, 1 + 4 * t, 1);
         }},
    };
    for (const Case& c : cases) {
        ParticleScene scene(std::string("emitter PointEmitter { } creationRate 10 particleLifetime 9 ") +
                            c.fields);
        // 1.5 s at 10 a second makes 15 particles, and the long lifetime keeps them all. The run
        // goes past the last key at 1, so ages before, between and after the keys are all covered.
        ASSERT_EQ(scene.Advance(0.1, 15), 15u) << c.fields;
        for (const core::Particle& particle : scene.Particles()) {
            const Rgba expected = c.color(particle.age);
            for (size_t k = 0; k < 4; ++k)
                EXPECT_NEAR(particle.color[k], expected[k], 1e-3)
                    << c.fields << " age " << particle.age << " k " << k;
            const core::Vec3<float> scale = c.scale(particle.age);
            EXPECT_NEAR(particle.scale.x, scale.x, 1e-4) << c.fields << " age " << particle.age;
            EXPECT_NEAR(particle.scale.y, scale.y, 1e-4) << c.fields << " age " << particle.age;
        }
    }
}

TEST(ParticleSystemTest, TextureCoordinateRampsStepFromKeyToKeyBySetsOfCorners) {
    // Two keys share eight points. Quads and triangles take four for each key, so the second set
    // is the smaller square that starts at the fifth point.
    const std::string ramp =
        "texCoordKey [0 0.5] texCoordRamp TextureCoordinate { point [0 0, 1 0, 1 1, 0 1, "
        "0 0, 0.5 0, 0.5 0.5, 0 0.5] } ";
    struct Case {
        const char* type;
        // The first s of the second set, or -1 when the type takes no coordinates.
        float laterS;
        size_t corners;
    };
    // The value laterS is compared with s of the second corner once the age has passed 0.5. For a
    // quad that corner is 0.5 0. For a line the second set is the points 1 1 and 0 1, so its s is
    // 0.
    const Case cases[] = {
        {"QUAD", 0.5f, 4},
        {"TRIANGLE", 0.5f, 4},
        // Lines take two corners a key: the second key's set is the first quad's upper pair.
        {"LINE", 0.0f, 2},
        {"POINT", -1.0f, 0},
    };
    for (const Case& c : cases) {
        ParticleScene scene("emitter PointEmitter { } creationRate 10 geometryType \"" + std::string(c.type) +
                            "\" " + ramp);
        // A full second of steps leaves particles on both sides of the key at 0.5.
        scene.Advance(0.1, 10);
        for (const core::Particle& particle : scene.Particles()) {
            ASSERT_EQ(particle.hasTexCoords, c.corners > 0) << c.type;
            if (!c.corners)
                continue;
            // No blending between keys: a set holds until the age passes the next key.
            const bool later = particle.age > 0.5;
            const std::array<float, 4> first = particle.texCoords[0];
            // The first corner has s 0 in both quad sets, so only lines show a change here, from 0
            // to 1.
            EXPECT_FLOAT_EQ(first[0], later ? (c.corners == 4 ? 0.0f : 1.0f) : 0.0f)
                << c.type << " " << particle.age;
            EXPECT_FLOAT_EQ(first[3], 1.0f);
            const std::array<float, 4> second = particle.texCoords[1];
            EXPECT_FLOAT_EQ(second[0], later ? c.laterS : 1.0f) << c.type << " age " << particle.age;
        }
    }
}

TEST(ParticleSystemTest, AMaterialGivesTheColourInsteadOfTheRamp) {
    // The ramp has a single red colour, so reading it would give a first component of 1 at every
    // age; another value shows that the colour came from elsewhere.
    ParticleScene scene(
        "emitter PointEmitter { } creationRate 10 appearance Appearance { material Material { } } "
        "colorRamp Color { color [1 0 0] } colorKey [0]");
    scene.Advance(0.1, 5);
    ASSERT_FALSE(scene.Particles().empty());
    for (const core::Particle& particle : scene.Particles())
        EXPECT_NE(particle.color[0], 1.0f) << "the ramp is not read under a material";
}

// A closed geometry around the emitter: particles flying out in every direction meet its walls from
// inside, also when the geometry is solid (drawn from outside only).
struct BoundedCase {
    // Extra fields for the bounded model; an empty text leaves its defaults.
    const char* model;
    const char* emitter;
    const char* geometry;
};

TEST(ParticleSystemTest, BoundedModelsKeepParticlesInsideTheirGeometry) {
    // Every shape here spans -1 to 1 on each axis, the default box, sphere and cylinder included,
    // so one limit per axis serves all cases. For the round shapes this is looser than the true
    // surface.
    const BoundedCase cases[] = {
        {"", "ExplosionEmitter { speed 5 }", "Box { size 2 2 2 solid FALSE }"},
        {"reflection 0", "ExplosionEmitter { speed 5 }", "Box { size 2 2 2 solid FALSE }"},
        {"reflection 0.5", "ConeEmitter { speed 8 angle 1.2 }", "Box { size 2 2 2 solid FALSE }"},
        {"", "ExplosionEmitter { speed 5 }", "Box { }"},
        {"reflection 0.5", "ExplosionEmitter { speed 5 }", "Sphere { }"},
        {"", "ExplosionEmitter { speed 5 }", "Cylinder { }"},
    };
    for (const BoundedCase& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.geometry);
        ParticleScene scene(std::string("emitter ") + c.emitter +
                            " creationRate 50 particleLifetime 20 particleSize 0.1 0.1 "
                            "physics [ ForcePhysicsModel { force 0 -3 0 } BoundedPhysicsModel { " +
                            c.model + " geometry " + c.geometry + " } ]");
        // The positions are checked after each of the 60 frames and not just at the end, since a
        // particle could slip out and come back in between.
        for (int frame = 0; frame < 60; ++frame) {
            scene.Advance(1.0 / 30);
            for (const core::Particle& particle : scene.Particles())
                for (int axis = 0; axis < 3; ++axis)
                    ASSERT_LE(std::abs(particle.position[axis]), 1.0f + 1e-4f)
                        << "axis " << axis << " frame " << frame;
        }
        // Two seconds at 50 a second create about 100 particles. Asking for more than 50 keeps the
        // test from passing because particles vanished at the walls.
        EXPECT_GT(scene.Particles().size(), 50u);
    }
}

TEST(ParticleSystemTest, BoundedModelsReflectOrAbsorbWhatHitsThem) {
    const std::string box = "geometry Box { size 2 2 2 solid FALSE } ";
    ParticleScene bounce("emitter PointEmitter { speed 5 direction 1 0 0 variation 0 } creationRate 10 "
                         "lifetimeVariation 0 physics BoundedPhysicsModel { " +
                         box + "}");
    // 0.6 s is enough for the oldest particles to reach the wall 1 unit away, which takes 0.2 s at
    // speed 5, and to turn back.
    bounce.Advance(0.05, 12);
    size_t returning = 0;
    for (const core::Particle& particle : bounce.Particles()) {
        // A head-on hit with reflection 1 turns the velocity round whole.
        EXPECT_FLOAT_EQ(std::abs(particle.velocity.x), 5.0f);
        if (particle.velocity.x < 0) {
            ++returning;
            // A particle cannot come back before it has reached the wall at about 0.2 s; the bound
            // leaves one frame of 0.05 s in hand.
            EXPECT_GT(particle.age, 0.15);
        }
    }
    // Without this the test would also pass if no particle had met the wall.
    EXPECT_GT(returning, 0u);

    ParticleScene absorbed("emitter ExplosionEmitter { speed 5 } creationRate 50 lifetimeVariation 0 "
                           "physics BoundedPhysicsModel { absorption 1 " +
                           box + "}");
    // The run of 1.5 s is much longer than a flight to the wall, so what is left are recently made
    // particles still on their way.
    absorbed.Advance(0.05, 30);
    ASSERT_FALSE(absorbed.Particles().empty());
    // From the centre at 5 units a second every particle reaches a wall within 0.35 s and dies there.
    for (const core::Particle& particle : absorbed.Particles())
        EXPECT_LT(particle.age, 0.35);

    ParticleScene off("emitter PointEmitter { speed 5 direction 1 0 0 variation 0 } creationRate 10 "
                      "physics BoundedPhysicsModel { enabled FALSE " +
                      box + "}");
    // In 0.6 s at speed 5 the oldest particle gets close to 3 units out, well beyond the wall at
    // 1.
    off.Advance(0.05, 12);
    const auto far =
        std::max_element(off.Particles().begin(), off.Particles().end(),
                         [](const auto& a, const auto& b) { return a.position.x < b.position.x; });
    // On an empty list max_element returns the end, which must not be dereferenced.
    ASSERT_NE(far, off.Particles().end());
    EXPECT_GT(far->position.x, 2.0f) << "a disabled model lets particles through";
}

} // namespace
