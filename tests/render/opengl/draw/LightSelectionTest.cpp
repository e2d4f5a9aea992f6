/*
 * Checks how lights are chosen for an object: CollectLights turns each light into a holder with
 * its squared distance from a point, then ApplyNearestLights uses up the holders and enables a
 * limited number in the draw state. The last checks cover how many slots remain for scene lights.
 */
#include <vector>

#include "nodes/appearance/DirectionalLight.h"
#include "nodes/appearance/PointLight.h"
#include "render/opengl/RenderRecords.h"
#include "render/opengl/draw/DrawState.h"
#include "render/opengl/draw/DrawTestSupport.h"
#include "render/opengl/draw/LightSelection.h"

namespace core {
namespace {

using LightSelectionTest = kelvra_draw_test::DrawPixelTest;

TEST_F(LightSelectionTest, ObjectsGetTheNearestLightsDirectionalOnesFirst) {
    OpenGLDrawState state;
    state.QueryLimits(4);
    std::vector<SPtr<NodeBase>> nodesHeld;
    std::vector<OpenGLLight> lights;
    // Point lights at x = 9, 1, 5, 3, then one directional light.
    for (float x : {9.0f, 1.0f, 5.0f, 3.0f}) {
        nodesHeld.push_back(nodes.MakeNode<PointLight>("PointLight"));
        lights.emplace_back(nodesHeld.back().Get(), Matrix4<float>::Identity(), Vec3<float>(x, 0, 0));
    }
    nodesHeld.push_back(nodes.MakeNode<DirectionalLight>("DirectionalLight"));
    lights.emplace_back(nodesHeld.back().Get(), Matrix4<float>::Identity(), Vec3<float>(100, 0, 0));

    std::vector<LightHolder> holders;
    CollectLights(lights, Vec3<float>(0, 0, 0), holders);
    ASSERT_EQ(5u, holders.size());
    EXPECT_EQ(0.0f, holders[4].distanceSquared);
    EXPECT_EQ(81.0f, holders[0].distanceSquared);

    // With room for three of five, the directional light goes first because it counts as distance
    // 0, even though it was placed at x = 100. The points at x = 1 and x = 3 follow, and 5 and 9
    // drop out.
    ApplyNearestLights(holders, state, 3);
    EXPECT_TRUE(holders.empty());
    ASSERT_EQ(3u, state.GetEnabledLights().size());
    EXPECT_EQ(nodesHeld[4].Get(), state.GetEnabledLights()[0].node);
    EXPECT_EQ(nodesHeld[1].Get(), state.GetEnabledLights()[1].node);
    EXPECT_EQ(nodesHeld[3].Get(), state.GetEnabledLights()[2].node);
    state.ResetLightsAndClipPlanes();

    EXPECT_EQ(state.GetLightLimit() - 1, SceneLightSlots(state, true));
    EXPECT_EQ(state.GetLightLimit(), SceneLightSlots(state, false));
}

} // namespace
} // namespace core
