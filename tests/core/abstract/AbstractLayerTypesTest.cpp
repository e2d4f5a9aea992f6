/*
 * Checks the type codes that several abstract node bases report, and how sensor bases react when
 * enabled is set. Nodes are built on a shared test context, and probes attached to the enabled
 * fields count the events sent.
 */
#include "AbstractTestNodes.h"

#include "core/abstract/ChildBase.h"
#include "core/abstract/EnvironmentalSensorBase.h"
#include "core/abstract/MaterialBase.h"
#include "core/abstract/NBodyCollisionSpaceBase.h"
#include "core/abstract/NetworkSensorBase.h"
#include "core/abstract/ParticlePhysicsModelBase.h"
#include "core/fields/EventProbe.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace core;

struct Network : test::Concrete<NetworkSensorBase> {
    using Concrete::Concrete;
    // Counts the calls, so the test can tell a repeated disable from a single one.
    void OnDisabled() override { ++disabled; }
    int disabled = 0;
};

std::vector<int> TypesOf(const NodeBase& node) {
    std::vector<int> types;
    node.GetTypes(types);
    return types;
}

TEST(AbstractLayer, TypeListsAndTests) {
    test::TestContext context;
    struct Case {
        std::unique_ptr<NodeBase> node;
        std::vector<int> types;
    };
    // Each list is compared as a whole, so the order in which GetTypes appends its codes matters
    // as well as the codes themselves.
    Case cases[] = {
        {std::make_unique<test::Concrete<ChildBase>>(&context), {33, 6}},
        {std::make_unique<test::Concrete<MaterialBase>>(&context), {33, 1, 28}},
        {std::make_unique<test::Concrete<NBodyCollisionSpaceBase>>(&context), {4, 33, 31}},
        {std::make_unique<test::Concrete<EnvironmentalSensorBase>>(&context), {33, 6, 48, 13}},
        {std::make_unique<Network>(&context), {33, 6, 48, 32}},
        {std::make_unique<test::Concrete<ParticlePhysicsModelBase>>(&context), {33, 39}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TypesOf(*c.node), c.types);
        for (int code : c.types)
            EXPECT_TRUE(c.node->IsOfType(code)) << code;
        // None of these codes occurs in any list above, so IsOfType must refuse them for every
        // node.
        for (int code : {3, 20, 45, 65})
            EXPECT_FALSE(c.node->IsOfType(code)) << code;
    }
}

TEST(AbstractLayer, EnvironmentalAndNetworkSensorsResendAnUnchangedEnabled) {
    test::TestContext context;
    test::Concrete<EnvironmentalSensorBase> proximity(&context);
    auto& events = test::Probe(*proximity.GetEnabled());
    SF<bool> on(true);
    proximity.SetEnabled(&on);
    // The value is already true here, yet a second event is expected: setting enabled sends even
    // without a change.
    proximity.SetEnabled(&on);
    EXPECT_EQ(events.events, 2);

    Network network(&context);
    auto& networkEvents = test::Probe(*network.GetEnabled());
    SF<bool> off(false);
    network.SetEnabled(&off);
    network.SetEnabled(&off);
    EXPECT_EQ(networkEvents.events, 2);
    // The hook runs for both calls, although the second finds the sensor already disabled.
    EXPECT_EQ(network.disabled, 2);
    EXPECT_FALSE(network.GetEnabled()->GetValue());

    // A float field cannot set a boolean one, so the event count stays at 2.
    SF<float> wrongType(1.0f);
    network.SetEnabled(&wrongType);
    EXPECT_EQ(networkEvents.events, 2);
}

} // namespace
