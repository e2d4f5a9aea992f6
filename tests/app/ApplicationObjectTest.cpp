#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/AppTestSupport.h"
#include "app/OWindow.h"
#include "core/scene/RootNode.h"
#include "core/module/InteractorBase.h"
#include "runtime/Avatar.h"
#include "runtime/JoystickInteractor.h"
#include "runtime/KeyboardInteractor.h"
#include "runtime/MouseInteractor.h"
#include "runtime/TouchGestureInteractor.h"
#include "core/scene/SceneManagerBase.h"
#include "services/settings/Key.h"
#include "services/settings/RegistryValue.h"

namespace {

using apptest::MakeInitialized;
using apptest::UserFolders;
namespace fs = std::filesystem;

TEST(ApplicationObject, FactoryMakesIndependentObjectsWithTheProductTexts) {
    UserFolders folders;
    apptest::ApplicationPtr first = MakeInitialized();
    apptest::ApplicationPtr second = MakeInitialized();
    ASSERT_NE(first->GetRegistry(), nullptr);
    EXPECT_NE(first->GetRegistry(), second->GetRegistry());
    EXPECT_EQ(first->GetRegistry()->GetVersionText(), "5.0.8 (r1406)");
    EXPECT_EQ(first->GetRegistry()->GetDisplayName(), "Kelvra Player (64-bit)");
    EXPECT_EQ(first->GetMainWindow(), nullptr);
}

TEST(ApplicationObject, TypedSettersChangeOnlyExactTypesAndExistingKeys) {
    UserFolders folders;
    apptest::ApplicationPtr app = MakeInitialized();
    core::Registry* registry = app->GetRegistry();
    registry->SetSetting("config/test/flag", false);
    registry->SetSetting("config/test/name", std::string("kept"));
    const bool on = true;
    struct Case {
        const char* type;
        bool changes;
    };
    for (const Case& c : {Case{"bool", false}, Case{"Integer", false}, Case{"Boo", false}, Case{"Bool", true}}) {
        registry->SetSetting("config/test/flag", false);
        app->SetRegistryValue(c.type, "config/test/flag", &on);
        bool value = false;
        registry->GetSetting("config/test/flag", value);
        EXPECT_EQ(value, c.changes) << c.type;
    }

    registry->TakeLogText();
    EXPECT_FALSE(app->SetRegistryInt("config/missing", "x", 3));
    EXPECT_NE(registry->TakeLogText().find("WARNING: Registry key not found. Key name config/missing"), std::string::npos);
    // A value of another type keeps its type and content; the call still succeeds.
    EXPECT_TRUE(app->SetRegistryInt("config/test", "name", 3));
    std::string name;
    EXPECT_TRUE(registry->GetSetting("config/test/name", name));
    EXPECT_EQ(name, "kept");
    EXPECT_TRUE(app->SetRegistryString("config/test", "fresh", "new"));
    EXPECT_TRUE(registry->GetSetting("config/test/fresh", name));
    EXPECT_EQ(name, "new");
}

TEST(ApplicationObject, FirstRunReadsTheInstalledSettingsAndSavesToTheUserCopy) {
    UserFolders folders;
    apptest::ApplicationPtr app = MakeInitialized();
    const fs::path user = fs::path(folders.Config()) / "Kelvra" / "KelvraPlayer";
    EXPECT_TRUE(fs::is_directory(user / "Config"));
    core::Registry* registry = app->GetRegistry();
    EXPECT_EQ(registry->GetConfigFile(), (user / "Config" / "KelvraPlayer5.xml").string());
    EXPECT_EQ(registry->GetRecentFilesPath(), (user / "RecentFiles.tmp").string());
    int maxFps = 0;
    EXPECT_TRUE(registry->GetSetting("config/interface/maxFPS", maxFps));
    EXPECT_EQ(maxFps, 70);
}

TEST(ApplicationObject, CommandLineChoosesSettingsFileAndLastExistingStartFile) {
    UserFolders folders;
    const fs::path mine = folders.Root() / "my.xml";
    std::ofstream(mine) << "<Kelvra><Key name=\"interface\"><Int name=\"maxFPS\" value=\"33\" /></Key></Kelvra>";
    const fs::path a = folders.Root() / "a.wrl";
    const fs::path b = folders.Root() / "b.wrl";
    std::ofstream(a) << "#VRML V2.0 utf8\n";
    std::ofstream(b) << "#VRML V2.0 utf8\n";
    const fs::path broken = folders.Root() / "broken.xml";
    std::ofstream(broken) << "<Kelvra><Key name=\"interface\">";
    const std::string userCopy = folders.Config() + "/Kelvra/KelvraPlayer/Config/KelvraPlayer5.xml";
    struct Case {
        std::vector<std::string> arguments;
        std::string configFile;
        std::string startFile;
        // A settings file of one's own that is not there yet is made by the first save, without a warning;
        // one that is there and does not parse is warned about.
        bool warned;
    };
    const Case cases[] = {
        {{"-c", mine.string()}, mine.string(), "", false},
        {{"-c", "missing.xml"}, (fs::current_path() / "missing.xml").string(), "", false},
        {{"-c", (folders.Root() / "new" / "missing.xml").string()}, (folders.Root() / "new" / "missing.xml").string(), "",
         false},
        {{"-c", broken.string()}, broken.string(), "", true},
        {{"-c"}, userCopy, "", false},
        {{a.string(), (folders.Root() / "none.wrl").string(), b.string()}, userCopy, b.string(), false},
        {{b.string(), a.string(), (folders.Root() / "none.wrl").string()}, userCopy, a.string(), false},
    };
    for (const Case& c : cases) {
        apptest::ApplicationPtr app = MakeInitialized(c.arguments);
        EXPECT_EQ(app->GetRegistry()->GetConfigFile(), c.configFile) << c.arguments[0];
        EXPECT_EQ(static_cast<core::Application*>(app.get())->GetStartFile(), c.startFile) << c.arguments[0];
        const std::string log = app->GetRegistry()->GetLogText();
        EXPECT_EQ(log.find("Error parsing config file") != std::string::npos, c.warned) << c.arguments.back() << "\n" << log;
    }
    apptest::ApplicationPtr app = MakeInitialized({"-c", mine.string()});
    int maxFps = 0;
    app->GetRegistry()->GetSetting("config/interface/maxFPS", maxFps);
    EXPECT_EQ(maxFps, 33);
}

// An avatar that tells when it goes, for the root it was made for.
class WatchedAvatar : public core::Avatar {
public:
    WatchedAvatar(core::RootNode* root, core::SceneBase* scene, bool* gone) : core::Avatar(root, scene), m_gone(gone) {}
    ~WatchedAvatar() override {
        if (m_gone)
            *m_gone = true;
    }

private:
    bool* m_gone;
};

// The context the node factories' sample nodes are made in is gone as soon as the factories exist.
TEST(ApplicationObject, StartDestroysTheSampleContextOnceTheFactoriesExist) {
    UserFolders folders;
    apptest::ApplicationPtr app = MakeInitialized();
    core::Registry* registry = app->GetRegistry();
    // The sample context is the first root made while the node table exists and its factories do not
    // yet; sample nodes that hold scenes of their own make theirs after it.
    core::RootNode* sample = nullptr;
    bool sampleGone = false;
    registry->SetAvatarFactory([&](core::RootNode* root, core::SceneBase* scene) -> std::unique_ptr<core::AvatarBase> {
        const bool first = !sample && registry->GetNodeTable() && !registry->GetNodeFactoryInitializer();
        if (first)
            sample = root;
        return std::make_unique<WatchedAvatar>(root, scene, first ? &sampleGone : nullptr);
    });
    ASSERT_TRUE(app->Start(0, true));
    ASSERT_NE(sample, nullptr);
    EXPECT_TRUE(sampleGone);
    EXPECT_NE(registry->GetNodeFactoryInitializer(), nullptr);
}

TEST(ApplicationObject, StartListsTheViewpointFileLastAndLoadsTheIntroOnlyWhenAllowed) {
    UserFolders folders;
    for (int allowIntro : {0, 1}) {
        apptest::ApplicationPtr app = MakeInitialized();
        ASSERT_TRUE(app->Start(allowIntro, true));
        core::Registry* registry = app->GetRegistry();
        ASSERT_FALSE(registry->GetMediaTypes().empty());
        const core::MediaType& last = registry->GetMediaTypes().back();
        EXPECT_EQ(last.GetDescription(), "Viewpoint File");
        EXPECT_EQ(last.GetExtensions(), std::vector<std::string>{"kvf"});
        EXPECT_EQ(last.GetMimeTypes(), std::vector<std::string>{"model/kvf"});
        EXPECT_NE(app->GetOpenFileFilter().find("kvf"), std::string::npos);
        const core::RootNode* current = registry->GetSceneManager()->GetCurrentRoot();
        ASSERT_NE(current, nullptr);
        const bool introShown = current->GetWorldUrl().find("Intro/kelvra.wrl") != std::string::npos;
        EXPECT_EQ(introShown, allowIntro != 0);
        EXPECT_GT(current->GetChildren().GetCount(), 0u) << "the loading scene or the intro is on screen";
        // The frame drives the interactors in the order they were made.
        std::vector<std::string> interactors;
        for (core::InteractorBase* interactor : registry->GetInteractors())
            interactors.push_back(dynamic_cast<core::MouseInteractor*>(interactor)      ? "mouse"
                                  : dynamic_cast<core::KeyboardInteractor*>(interactor) ? "keyboard"
                                  : dynamic_cast<core::JoystickInteractor*>(interactor) ? "joystick"
                                  : dynamic_cast<core::TouchGestureInteractor*>(interactor) ? "touch"
                                                                                           : "other");
        EXPECT_EQ(interactors, (std::vector<std::string>{"mouse", "keyboard", "joystick", "touch"}));
    }
}

} // namespace
