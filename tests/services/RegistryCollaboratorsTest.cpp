#include "core/module/InteractorBase.h"
#include "core/module/PluginBase.h"
#include "services/Registry.h"
#include "services/TempFolder.h"
#include "services/fonts/InstalledFonts.h"
#include "services/fonts/ScopedFontConfiguration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace core {
namespace {

// Counts its own deletions so ownership can be checked.
class CountingPlugin : public PluginBase {
public:
    explicit CountingPlugin(int& deleted) : m_deleted(deleted) {}
    ~CountingPlugin() override { ++m_deleted; }

private:
    int& m_deleted;
};

// Writes "<name>:<call>" into a shared journal, so the order across interactors shows.
class JournalInteractor : public InteractorBase {
public:
    JournalInteractor(Registry* registry, std::string name, std::vector<std::string>& journal)
        : InteractorBase(registry), m_name(std::move(name)), m_journal(journal) {}
    bool LoadNavigationProfile() override {
        m_journal.push_back(m_name + ":profile");
        return true;
    }
    void Update() override { m_journal.push_back(m_name + ":update"); }

private:
    std::string m_name;
    std::vector<std::string>& m_journal;
};

TEST(RegistryCollaboratorsTest, PluginIsOwnedAndReplaced) {
    int firstDeleted = 0;
    int secondDeleted = 0;
    {
        Registry registry;
        EXPECT_EQ(registry.GetPlugin(), nullptr);
        auto* first = new CountingPlugin(firstDeleted);
        registry.SetPlugin(first);
        EXPECT_EQ(registry.GetPlugin(), first);

        // Handing the same plug-in over again keeps it alive.
        registry.SetPlugin(first);
        EXPECT_EQ(firstDeleted, 0);
        EXPECT_EQ(registry.GetPlugin(), first);

        registry.SetPlugin(new CountingPlugin(secondDeleted));
        EXPECT_EQ(firstDeleted, 1);

        registry.SetPlugin(nullptr);
        EXPECT_EQ(secondDeleted, 1);
        EXPECT_EQ(registry.GetPlugin(), nullptr);

        registry.SetPlugin(new CountingPlugin(firstDeleted));
    }
    // The context deletes the plug-in it still holds when it goes away.
    EXPECT_EQ(firstDeleted, 2);
    EXPECT_EQ(secondDeleted, 1);
}

TEST(RegistryCollaboratorsTest, InteractorsRunInRegistrationOrder) {
    Registry registry;
    std::vector<std::string> journal;
    JournalInteractor mouse(&registry, "mouse", journal);
    JournalInteractor keyboard(&registry, "keyboard", journal);
    ASSERT_EQ(registry.GetInteractors().size(), 2u);
    EXPECT_TRUE(mouse.IsEnabled());
    EXPECT_EQ(mouse.GetBrowserContext(), &registry);

    registry.UpdateInteractors();
    registry.ReloadInteractorProfiles();
    EXPECT_EQ(journal, (std::vector<std::string>{"mouse:update", "keyboard:update", "mouse:profile",
                                                 "keyboard:profile"}));

    // A disabled interactor is still registered: the frame update reaches it all the same.
    journal.clear();
    mouse.SetEnabled(false);
    registry.UpdateInteractors();
    EXPECT_EQ(journal, (std::vector<std::string>{"mouse:update", "keyboard:update"}));
}

TEST(RegistryCollaboratorsTest, DestroyedInteractorLeavesTheList) {
    Registry registry;
    std::vector<std::string> journal;
    JournalInteractor first(&registry, "first", journal);
    {
        JournalInteractor gone(&registry, "gone", journal);
        JournalInteractor last(&registry, "last", journal);
        EXPECT_EQ(registry.GetInteractors().size(), 3u);
    }
    JournalInteractor late(&registry, "late", journal);
    registry.UpdateInteractors();
    EXPECT_EQ(journal, (std::vector<std::string>{"first:update", "late:update"}));

    // No context: nothing to enter, nothing to leave.
    JournalInteractor loose(nullptr, "loose", journal);
    EXPECT_EQ(registry.GetInteractors().size(), 2u);
}

TEST(RegistryCollaboratorsTest, InstalledFontTableIsReadAtConstruction) {
    test::TempFolder temp;
    const std::string fonts1 = temp / "fonts1";
    const std::string fonts2 = temp / "fonts2/nested";
    fs::create_directories(fonts1);
    fs::create_directories(fonts2);
    const std::string source = "/usr/share/fonts/truetype/dejavu/";
    fs::copy_file(source + "DejaVuSans.ttf", fonts1 + "/DejaVuSans.ttf");
    fs::copy_file(source + "DejaVuSans-Bold.ttf", fonts2 + "/DejaVuSans-Bold.ttf");

    std::vector<std::string> folders;
    {
        ScopedFontConfiguration only({fonts1, temp / "fonts2"});
        Registry registry;
        folders = registry.GetInstalledFontFolders();
    }
    EXPECT_NE(std::find(folders.begin(), folders.end(), fonts1), folders.end());
    // A folder nested below a configured one is listed too, so a font named by file is found there.
    EXPECT_NE(std::find(folders.begin(), folders.end(), fonts2), folders.end());
    EXPECT_EQ(ResolveFontFile("DejaVuSans-Bold.ttf", temp / "world", folders),
              fonts2 + "/DejaVuSans-Bold.ttf");

    // The table is a snapshot: a configuration set up later does not change it.
    Registry registry;
    const std::vector<std::string> before = registry.GetInstalledFontFolders();
    EXPECT_FALSE(before.empty());
    {
        ScopedFontConfiguration none({});
        EXPECT_EQ(registry.GetInstalledFontFolders(), before);
        Registry withoutFonts;
        EXPECT_TRUE(withoutFonts.GetInstalledFontFolders().empty());
    }
}

} // namespace
} // namespace core
