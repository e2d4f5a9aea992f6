#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "render/opengl/GeneratedTextureScenes.h"

namespace core {
namespace {

// p x lightView x projection, divided by w.
Vec3<float> LightClip(const ShadowMap& map, const Vec3<float>& p) {
    const Matrix4<float> m = map.lightView * map.projection;
    const float x = p.x * m.e[0] + p.y * m.e[4] + p.z * m.e[8] + m.e[12];
    const float y = p.x * m.e[1] + p.y * m.e[5] + p.z * m.e[9] + m.e[13];
    const float z = p.x * m.e[2] + p.y * m.e[6] + p.z * m.e[10] + m.e[14];
    const float w = p.x * m.e[3] + p.y * m.e[7] + p.z * m.e[11] + m.e[15];
    return Vec3<float>(x / w, y / w, z / w);
}

TEST(ShadowMapFitTest, TheOccludersLieInsideTheLightsViewAndTheReceiversBehindThem) {
    const std::vector<ShadowMap::Box> occluders = {{Vec3<float>(0, 2, 0), Vec3<float>(2, 0.2f, 2)}};
    const std::vector<ShadowMap::Box> receivers = {{Vec3<float>(0, 0, 0), Vec3<float>(8, 0, 8)}};
    struct Case {
        bool directional;
        Vec3<float> light;
    };
    // Straight down (the basis needs its nudge there), slanted, and a point light above.
    const Case cases[] = {{true, Vec3<float>(0, -1, 0)}, {true, Vec3<float>(1, -2, 0.5f)}, {false, Vec3<float>(0, 6, 0)}};
    for (const Case& c : cases) {
        ShadowMap map;
        map.Fit(c.directional, c.light, occluders, receivers);
        ASSERT_TRUE(map.fitted) << c.light.x;
        for (int i = 0; i < 8; ++i) {
            const Vec3<float> p((i & 1) ? 1.0f : -1.0f, (i & 2) ? 2.1f : 1.9f, (i & 4) ? 1.0f : -1.0f);
            const Vec3<float> clip = LightClip(map, p);
            EXPECT_LE(std::fabs(clip.x), 1.0001f) << c.light.x << " corner " << i;
            EXPECT_LE(std::fabs(clip.y), 1.0001f) << c.light.x << " corner " << i;
            EXPECT_LE(std::fabs(clip.z), 1.0001f) << c.light.x << " corner " << i;
        }
        // The receiver under the occluder is farther from the light than the occluder's underside.
        EXPECT_GT(LightClip(map, Vec3<float>(0, 0, 0)).z, LightClip(map, Vec3<float>(0, 1.9f, 0)).z) << c.light.x;
    }
}

TEST(ShadowMapFitTest, AShadowTexturesPointLightTakesTheOccludersExactExtentAndExcludeCentresOnTheOrigin) {
    const std::vector<ShadowMap::Box> occluders = {{Vec3<float>(0, 2, 0), Vec3<float>(2, 0.2f, 2)}};
    const Vec3<float> light(0, 6, 0);
    // The widest corner seen from the light, at the near side of the slab.
    auto widest = [&](const ShadowMap& map) {
        float most = 0.0f;
        for (int i = 0; i < 8; ++i) {
            const Vec3<float> p((i & 1) ? 1.0f : -1.0f, (i & 2) ? 2.1f : 1.9f, (i & 4) ? 1.0f : -1.0f);
            const Vec3<float> clip = LightClip(map, p);
            most = std::max({most, std::fabs(clip.x), std::fabs(clip.y)});
        }
        return most;
    };
    ShadowMap shadow;
    shadow.Fit(false, light, occluders, {{Vec3<float>(0, 0, 0), Vec3<float>(8, 0, 8)}});
    ASSERT_TRUE(shadow.fitted);
    EXPECT_LT(widest(shadow), 0.97f);
    ShadowMap::FitOptions exact;
    exact.widenPointLight = false;
    exact.withReceivers = false;
    ShadowMap texture;
    texture.Fit(false, light, occluders, {}, exact);
    ASSERT_TRUE(texture.fitted);
    EXPECT_NEAR(1.0f, widest(texture), 1e-4f);
    EXPECT_FLOAT_EQ(2.0f, texture.center.y);

    ShadowMap::FitOptions excluded = exact;
    excluded.centerAtOrigin = true;
    ShadowMap around;
    around.Fit(true, Vec3<float>(0, -1, 0), occluders, {}, excluded);
    EXPECT_FLOAT_EQ(0.0f, around.center.x);
    EXPECT_FLOAT_EQ(0.0f, around.center.y);
    EXPECT_FLOAT_EQ(0.0f, around.center.z);
}

TEST(ShadowMapFitTest, AShadowWithoutReceiverBoxesCentresOnTheOverlapWithTheOrigin) {
    // A slab off to the side: the middle of its overlap with the point 0 0 0, per axis.
    const std::vector<ShadowMap::Box> occluders = {{Vec3<float>(3, 1, 0), Vec3<float>(1, 1, 1)}};
    ShadowMap map;
    map.Fit(true, Vec3<float>(0, -1, 0), occluders, {});
    ASSERT_TRUE(map.fitted);
    EXPECT_FLOAT_EQ(1.25f, map.center.x);
    EXPECT_FLOAT_EQ(0.25f, map.center.y);
    EXPECT_FLOAT_EQ(0.0f, map.center.z);
    // The occluders still lie inside the light's view.
    for (int i = 0; i < 8; ++i) {
        const Vec3<float> p((i & 1) ? 3.5f : 2.5f, (i & 2) ? 1.5f : 0.5f, (i & 4) ? 0.5f : -0.5f);
        const Vec3<float> clip = LightClip(map, p);
        EXPECT_LE(std::fabs(clip.x), 1.0001f) << i;
        EXPECT_LE(std::fabs(clip.y), 1.0001f) << i;
    }
    // A point light has no receivers' angle to fit: the fit is degenerate and none is taken.
    ShadowMap point;
    point.Fit(false, Vec3<float>(3, 6, 0), occluders, {});
    EXPECT_FALSE(point.fitted);
    // A ShadowTexture has no receivers: it centres on its occluders.
    ShadowMap::FitOptions texture;
    texture.withReceivers = false;
    ShadowMap own;
    own.Fit(true, Vec3<float>(0, -1, 0), occluders, {}, texture);
    EXPECT_FLOAT_EQ(3.0f, own.center.x);
    EXPECT_FLOAT_EQ(1.0f, own.center.y);
}

TEST(ShadowMapFitTest, WithoutOccludersOrWithAFlatFitThePreviousFitStays) {
    ShadowMap map;
    map.Fit(true, Vec3<float>(0, -1, 0), {}, {{Vec3<float>(), Vec3<float>(4, 0, 4)}});
    EXPECT_FALSE(map.fitted);

    map.Fit(true, Vec3<float>(0, -1, 0), {{Vec3<float>(0, 2, 0), Vec3<float>(2, 0.2f, 2)}}, {});
    ASSERT_TRUE(map.fitted);
    const Matrix4<float> kept = map.projection;
    // A single point seen from a directional light has no extent (a receiver around it keeps the centre on it).
    map.Fit(true, Vec3<float>(0, -1, 0), {{Vec3<float>(0, 2, 0), Vec3<float>(0, 0, 0.001f)}},
            {{Vec3<float>(0, 2, 0), Vec3<float>(4, 0, 4)}});
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(kept.e[i], map.projection.e[i]) << i;
}

} // namespace
} // namespace core
