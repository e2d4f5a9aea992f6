#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/names/Namespace.h"
#include "core/names/NodeIdMap.h"
#include "core/node/NodeBase.h"
#include "driver/WorldLoadReport.h"
#include "java/JavaTestSupport.h"

namespace javatest {

// A world of the fixtures with Java scripts, loaded and made current as the player does.
struct JavaWorld {
    explicit JavaWorld(const std::string& file) : world(new core::RootNode(&context.registry, nullptr)) {
        worldload::WorldLoadReport report;
        worldload::LoadWorldInto(context, *world, kFixtures + file, worldload::LoadOptions(), report);
        EXPECT_TRUE(report.loaded) << file;
        worldload::ActivateWorld(context, *world, kFixtures + file);
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i)
            worldload::StepWorld(context, 1.0 / 60.0);
    }
    core::NodeBase* Named(const std::string& name) {
        core::Namespace* space = world->GetNamespace(false);
        return space->GetNodeIdMap().GetNode(space->GetNodeIdMap().GetId(name));
    }
    template <class F> F& Field(const std::string& node, const std::string& field) {
        core::NodeBase* owner = Named(node);
        return dynamic_cast<F&>(*owner->GetField(owner->GetFieldIndex(field)));
    }

    worldload::BrowserContext context;
    core::SPtr<core::RootNode> world;
};

} // namespace javatest
