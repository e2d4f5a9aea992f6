#pragma once

// The browser a benchmark runs worlds in: registry, node table, downloads, built-in node classes, scene
// readers, the player's navigation modes and a scene manager.

#include "core/module/SPtr.h"
#include "core/nodetable/NodeTable.h"
#include "core/scene/RootNode.h"
#include "io/SceneReaders.h"
#include "nodes/BuiltInNodeClasses.h"
#include "nodes/registry/NodeFactoryInitializer.h"
#include "nodes/registry/NodeFactoryList.h"
#include "runtime/Avatar.h"
#include "runtime/NavigationProfile.h"
#include "runtime/SceneManager.h"
#include "services/Registry.h"
#include "services/net/DownloadManager.h"

#include <memory>

namespace benchsupport {

struct BenchBrowser {
    BenchBrowser() {
        core::Avatar::RegisterFactory(registry);
        registry.SetNodeTable(&table);
        registry.SetDownloadManager(downloads.get());
        registry.SetSceneManager(&scenes);
        core::NavigationProfile::ReadNavigationModes(registry);
        sample = core::SPtr<core::RootNode>(new core::RootNode(&registry, nullptr));
        initializer =
            std::make_unique<core::NodeFactoryInitializer>(&registry, sample.Get(), core::BuiltInNodeClasses());
        core::RegisterSceneReaders(registry);
    }
    ~BenchBrowser() {
        scenes.Reset();
        registry.SetSceneManager(nullptr);
        sample = nullptr;
        initializer.reset();
        registry.SetDownloadManager(nullptr);
        registry.SetNodeTable(nullptr);
    }

    core::Registry registry;
    core::NodeTable table{&registry};
    std::unique_ptr<core::DownloadManager> downloads = std::make_unique<core::DownloadManager>(&registry);
    core::SPtr<core::RootNode> sample;
    std::unique_ptr<core::NodeFactoryInitializer> initializer;
    // Last, so it goes first: the scenes it holds go while their node classes exist.
    core::SceneManager scenes{&registry};
};

} // namespace benchsupport
