#pragma once

#include "core/module/SPtr.h"
#include "core/nodetable/NodeTable.h"
#include "core/scene/RootNode.h"
#include "io/SceneReaders.h"
#include "nodes/BuiltInNodeClasses.h"
#include "nodes/registry/NodeFactoryInitializer.h"
#include "nodes/registry/NodeFactoryList.h"
#include "runtime/Avatar.h"
#include "services/Registry.h"
#include "services/net/DownloadManager.h"
#include "services/support/TempHome.h"

#include <fstream>
#include <memory>
#include <string>

namespace iotest {

// A browser context as after start-up: every built-in node class in the node table, a download
// manager, the scene loading (the readers are each test's choice), the runtime's avatars, a world root,
// and HOME pointed at a fresh folder that also takes the test's files.
struct IoTestEnv {
    IoTestEnv() {
        core::Avatar::RegisterFactory(registry);
        registry.SetNodeTable(&table);
        registry.SetDownloadManager(downloads.get());
        core::RegisterSceneLoader(registry);
        initializer = std::make_unique<core::NodeFactoryInitializer>(&registry, sample.Get(),
                                                                     core::BuiltInNodeClasses());
        world = new core::RootNode(&registry, nullptr);
    }
    ~IoTestEnv() {
        world = nullptr;
        initializer.reset();
        registry.SetDownloadManager(nullptr);
        registry.SetNodeTable(nullptr);
    }

    void EnableContentMessages() {
        registry.SetSetting("config/interface/contentWarnings", true);
        registry.ReadInterfaceSettings();
    }

    // Writes a file under the test folder and answers its path.
    std::string WriteFile(const std::string& name, const std::string& text) const {
        const std::string path = home.Root() + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    testsupport::TempHome home;
    core::Registry registry;
    core::NodeTable table{&registry};
    std::unique_ptr<core::DownloadManager> downloads = std::make_unique<core::DownloadManager>(&registry);
    core::SPtr<core::RootNode> sample{new core::RootNode(&registry, nullptr)};
    std::unique_ptr<core::NodeFactoryInitializer> initializer;
    core::SPtr<core::RootNode> world;
};

} // namespace iotest
