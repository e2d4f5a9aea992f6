/*
 * Drives one GUISensor through its fields and checks what it sends, which frame lists hold it, and
 * that its destruction takes it out of both lists. Watched inputs reach the log without a frame
 * being run, so Take can directly follow Put.
 */
#include "InteractionTestEnv.h"

#include "core/scene/NodeList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace core;
using namespace core::interaction_test;

namespace {

using Events = std::vector<std::string>;
using Env = InteractionTestEnv;

TEST(GUISensorTest, EchoesItsInputsAndKeepsItsListsBounded) {
    Env env;
    const NodeList& all = env.world->GetFrameList(RootContext::GUISensorList);
    const NodeList& queued = env.world->GetFrameList(RootContext::QueuedGUISensorList);
    SPtr<NodeBase> sensor = env.Make("GUISensor");
    EXPECT_TRUE(all.Contains(sensor.Get()));
    EXPECT_TRUE(queued.Contains(sensor.Get()));

    ValueLog log;
    log.Watch(*sensor, "inSFFloat");
    log.Watch(*sensor, "inMFVec3f");
    log.Watch(*sensor, "outSFFloat");
    Env::Put(*sensor, "inSFFloat", 0.5f);
    Env::PutList<Vec3<float>>(*sensor, "inMFVec3f", {{1, 2, 3}});
    Env::Put(*sensor, "inSFFloat", 1); // of another type: nothing
    EXPECT_EQ(log.Take(), (Events{"inSFFloat 0.5", "inMFVec3f 1 2 3"}));
    EXPECT_EQ(Env::Read(*sensor, "guiIdString"), "NONE");
    EXPECT_EQ(Env::Read(*sensor, "guiId"), "-1");
    EXPECT_EQ(Env::Read(*sensor, "eventType"), "SFFloat");

    // No frame runs in between, so the changes meet a sensor that is already queued and must leave
    // a single entry.
    for (int i = 0; i < 1000; ++i)
        Env::Put(*sensor, "enabled", i % 2 == 0);
    EXPECT_EQ(queued.GetCount(), 1u);
    // Serves as an address to look up; it must not be dereferenced after the reset.
    const NodeBase* gone = sensor.Get();
    sensor = SPtr<NodeBase>();
    EXPECT_FALSE(all.Contains(gone));
    EXPECT_FALSE(queued.Contains(gone));
}

} // namespace
