/*
 * Checks the start points and directions that particle emitters hand out, mostly by calling Emit
 * on nodes parsed from small X3D texts and once through a whole particle system. Each test builds
 * a scene, fetches a node by its DEF name, casts it to the class it needs and then seeds the
 * shared generator before anything is emitted. Seeding after the scene is built matters, because
 * every draw from that generator moves the sequence on.
 */
#include "runtime/support/RuntimeTestEnv.h"

#include "core/abstract/ParticleEmitterBase.h"
#include "nodes/particles/ParticleRandom.h"
#include "nodes/particles/ParticleSimulation.h"
#include "nodes/particles/ParticleSystem.h"
#include "services/util/RandomNumbers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using runtimetest::RuntimeTestEnv;
using core::Vec3;

TEST(ParticleEmitterTest, StartPointsAndDirections) {
    struct Case {
        const char* emitter;
        Vec3<float> position;
        // Zero: any direction of unit length.
        Vec3<float> direction;
    };
    // Directions are expected back unnormalised: 0 0 -2 keeps its length of 2. A cone of angle 0
    // has nothing left but its axis, so it can be compared exactly like a point emitter.
    const Case cases[] = {
        {"PointEmitter { }", {0, 0, 0}, {0, 1, 0}},
        {"PointEmitter { position 1 2 3 direction 0 0 -2 }", {1, 2, 3}, {0, 0, -2}},
        {"ConeEmitter { angle 0 direction 0 0 1 position 0 -1 0 }", {0, -1, 0}, {0, 0, 1}},
        {"ExplosionEmitter { position 4 0 0 }", {4, 0, 0}, {0, 0, 0}},
        {"ConeEmitter { }", {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        RuntimeTestEnv env(std::string("#X3D V3.3 utf8\nPROFILE Full\nDEF E ") + c.emitter + "\n");
        // The cast gives null both for a missing node and for one of another class, so the
        // assertion must come before the first Emit.
        auto* emitter = dynamic_cast<core::ParticleEmitterBase*>(env.Node("E"));
        ASSERT_NE(emitter, nullptr) << c.emitter;
        core::SeedRandom(7);
        for (int i = 0; i < 50; ++i) {
            Vec3<float> position;
            Vec3<float> direction;
            emitter->Emit(position, direction);
            EXPECT_EQ(position, c.position) << c.emitter;
            // A zero expectation is a marker, not a value: for the explosion and the default cone
            // only the length is checked, since the direction itself is random.
            if (c.direction == Vec3<float>()) {
                EXPECT_NEAR(direction.Length(), 1.0f, 1e-5f) << c.emitter;
            } else {
                EXPECT_EQ(direction, c.direction) << c.emitter;
            }
        }
    }
}

// Emitters draw from the program's generator: the same seed gives the same emissions.
TEST(ParticleEmitterTest, TheProgramSeedRepeatsTheEmissions) {
    RuntimeTestEnv env("#X3D V3.3 utf8\nPROFILE Full\nDEF E ExplosionEmitter { }\n");
    auto* emitter = dynamic_cast<core::ParticleEmitterBase*>(env.Node("E"));
    ASSERT_NE(emitter, nullptr);
    // Reseeds and then takes four directions in a row; the position is overwritten and ignored.
    // One emitter serves all the runs, so equal results also show that earlier emissions leave
    // nothing behind in it that alters later ones.
    const auto directions = [emitter](uint32_t seed) {
        core::SeedRandom(seed);
        std::vector<Vec3<float>> drawn(4);
        Vec3<float> position;
        for (Vec3<float>& direction : drawn)
            emitter->Emit(position, direction);
        return drawn;
    };
    EXPECT_EQ(directions(9), directions(9));
    // The vectors differ as soon as one of the four directions does.
    EXPECT_NE(directions(9), directions(10));
}

TEST(ParticleEmitterTest, ConeDirectionsStayInsideTheCone) {
    RuntimeTestEnv env("#X3D V3.3 utf8\nPROFILE Full\nDEF E ConeEmitter { angle 0.5 direction 0 1 0 }\n");
    auto* emitter = dynamic_cast<core::ParticleEmitterBase*>(env.Node("E"));
    ASSERT_NE(emitter, nullptr);
    core::SeedRandom(3);
    for (int i = 0; i < 200; ++i) {
        Vec3<float> position;
        Vec3<float> direction;
        emitter->Emit(position, direction);
        // The axis is +y, so for a unit direction y is the cosine of its angle to the axis. An
        // angle of at most 0.5 radians means y is at least cos 0.5, about 0.8776.
        EXPECT_GE(direction.y, std::cos(0.5f) - 1e-5f);
    }
}

TEST(ParticleEmitterTest, SharedVariationSpreadsTheSpeedAndTheMassHasAFloor) {
    RuntimeTestEnv env("#X3D V3.3 utf8\nPROFILE Full\n"
                       "DEF P ParticleSystem { emitter PointEmitter { speed 2 variation 0.25 mass 0 } creationRate 100 }\n");
    auto* system = dynamic_cast<core::ParticleSystem*>(env.Node("P"));
    ASSERT_NE(system, nullptr);
    core::SeedRandom(11);
    auto& simulation = system->GetOrCreateSimulation();
    // One step of a second at 100 particles a second gives the 100 expected below.
    simulation.Update(1.0);
    ASSERT_EQ(simulation.GetParticles().size(), 100u);
    // Both start values lie outside the expected speeds on the far side, so the first particle
    // replaces them.
    float slowest = 10;
    float fastest = 0;
    for (const core::Particle& particle : simulation.GetParticles()) {
        const float speed = particle.velocity.Length();
        slowest = std::min(slowest, speed);
        fastest = std::max(fastest, speed);
        // A mass of 0 in the scene reaches the particle as 0.0001, which keeps a division by mass
        // finite.
        EXPECT_FLOAT_EQ(particle.mass, 0.0001f);
    }
    // Speed 2 with variation 0.25 ranges over 2 * 0.75 = 1.5 to 2 * 1.25 = 2.5.
    EXPECT_GE(slowest, 1.5f - 1e-4f);
    EXPECT_LE(fastest, 2.5f + 1e-4f);
    EXPECT_GT(fastest - slowest, 0.5f) << "the speeds spread over the variation";
}

TEST(ParticleEmitterTest, CoordinateEmittersStartOnTheirShapes) {
    // A unit tetrahedron in the points; the checks hold for every emitted particle.
    const char* points = "coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0, 0 0 1 ] }";
    // The text is a std::string because most cases are joined with the shared points at run time.
    // The check is a plain function pointer, so its lambdas cannot capture anything.
    struct Case {
        std::string emitter;
        bool (*holds)(const Vec3<float>& position, const Vec3<float>& direction);
    };
    const Case cases[] = {
        {std::string("VolumeEmitter { coordIndex [ 0 1 2 3 -1 ] ") + points + " }",
         [](const Vec3<float>& p, const Vec3<float>&) {
             // These four conditions describe the tetrahedron: three faces lie in the coordinate
             // planes and the fourth is x + y + z = 1. Only the sum needs a tolerance for
             // rounding.
             return p.x >= 0 && p.y >= 0 && p.z >= 0 && p.x + p.y + p.z <= 1 + 1e-5f;
         }},
        // The z = 0 face wound counter-clockwise seen from +z.
        {std::string("SurfaceEmitter { coordIndex [ 0 1 2 -1 ] ") + points + " }",
         [](const Vec3<float>& p, const Vec3<float>& d) {
             // The direction is the face normal: the edges 1 0 0 and 0 1 0 have the cross product
             // 0 0 1.
             return p.z == 0 && p.x + p.y <= 1 + 1e-5f && d.x == 0 && d.y == 0 && d.z > 0.9999f;
         }},
        {std::string("PolylineEmitter { coordIndex [ 0 1 ] direction 0 0 1 ") + points + " }",
         [](const Vec3<float>& p, const Vec3<float>& d) {
             // Indices 0 and 1 join the origin to 1 0 0, so only x varies. The direction comes
             // from the field and not from the line.
             return p.y == 0 && p.z == 0 && p.x >= 0 && p.x <= 1 && d == Vec3<float>(0, 0, 1);
         }},
        // "coords" names the coordinate node.
        {"VolumeEmitter { coordIndex [ 1 ] coords Coordinate { point [ 0 0 0, 5 5 5 ] } }",
         [](const Vec3<float>& p, const Vec3<float>&) { return p == Vec3<float>(5, 5, 5); }},
        // Without a usable index, or with indices naming no point, emission starts at the origin; the
        // surface then leaves the particle at rest.
        {std::string("SurfaceEmitter { ") + points + " }",
         [](const Vec3<float>& p, const Vec3<float>& d) { return p == Vec3<float>() && d == Vec3<float>(); }},
        {std::string("SurfaceEmitter { coordIndex [ 7 9 -1 12 ] ") + points + " }",
         [](const Vec3<float>& p, const Vec3<float>& d) { return p == Vec3<float>() && d == Vec3<float>(); }},
        {std::string("PolylineEmitter { coordIndex [ 0 -1 8 9 ] ") + points + " }",
         [](const Vec3<float>& p, const Vec3<float>& d) { return p == Vec3<float>() && d == Vec3<float>(0, 1, 0); }},
        {"VolumeEmitter { coordIndex [ 0 1 2 3 ] }",
         [](const Vec3<float>& p, const Vec3<float>&) { return p == Vec3<float>(); }},
    };
    for (const Case& c : cases) {
        RuntimeTestEnv env("#X3D V3.3 utf8\nPROFILE Full\nDEF E " + c.emitter + "\n");
        auto* emitter = dynamic_cast<core::ParticleEmitterBase*>(env.Node("E"));
        ASSERT_NE(emitter, nullptr) << c.emitter;
        core::SeedRandom(5);
        for (int i = 0; i < 100; ++i) {
            Vec3<float> position;
            Vec3<float> direction;
            emitter->Emit(position, direction);
            // A fatal check ends the test at the first bad particle instead of reporting up to 100
            // for one case.
            ASSERT_TRUE(c.holds(position, direction))
                << c.emitter << " at " << position.x << " " << position.y << " " << position.z;
        }
    }
}

} // namespace
