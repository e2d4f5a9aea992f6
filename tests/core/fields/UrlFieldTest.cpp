/*
 * Checks which base URL index a URL field carries after its value is replaced, for a list field
 * and for a single one. The fixture builds two scenes over one download manager, which turns an
 * index back into its URL text, so indexes from both scenes can be compared. Environment, manager
 * and scenes are set up in that order and taken down in reverse.
 */
#include "core/fields/MFURL.h"
#include "core/fields/SF.h"
#include "core/fields/SFURL.h"
#include "core/scene/RootNode.h"
#include "services/Registry.h"
#include "services/net/DownloadManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace core {
namespace {

// Two scenes with their own base URLs, sharing one download manager whose cache
// folder lives in a fresh temporary folder.
class UrlFields : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/kelvra-urlfields-XXXXXX";
        // mkdtemp writes the folder's unique name over the six X characters, so pattern has to be
        // a writable array.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        Swap("HOME");
        Swap("XDG_CACHE_HOME");
        Swap("XDG_CONFIG_HOME");
        m_downloads.emplace(&m_registry);
        m_registry.SetDownloadManager(&*m_downloads);
        m_sceneA.emplace(&m_registry, nullptr);
        m_sceneB.emplace(&m_registry, nullptr);
        m_sceneA->SetBaseUrl("http://h/a/");
        m_sceneB->SetBaseUrl("http://h/b/");
    }
    void TearDown() override {
        // The scenes go before the manager, and the registry's plain pointer is cleared before the
        // object it points to is destroyed.
        m_sceneA.reset();
        m_sceneB.reset();
        m_registry.SetDownloadManager(nullptr);
        m_downloads.reset();
        for (auto& [name, value] : m_saved)
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
        std::filesystem::remove_all(m_dir);
    }
    void Swap(const char* name) {
        const char* old = std::getenv(name);
        // The old value is copied into a string because setenv may invalidate the text getenv
        // returned; nullopt records a variable that was unset, which TearDown then removes again.
        m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        setenv(name, m_dir.c_str(), 1);
    }

    std::string m_dir;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
    Registry m_registry;
    std::optional<DownloadManager> m_downloads;
    std::optional<RootNode> m_sceneA, m_sceneB;
};

TEST_F(UrlFields, BaseUrlIndexFollowsTheCopyRules) {
    MFURL listA(&*m_sceneA, {UrlEntry("t.png")});
    MFURL listB(&*m_sceneB);
    ASSERT_NE(listA.GetBaseUrlIndex(), listB.GetBaseUrlIndex());
    EXPECT_EQ(m_downloads->GetBaseUrl(listA.GetBaseUrlIndex()), "http://h/a/");
    // Assign between MFURL fields takes the source's index; SetValue keeps its own.
    const uint16_t ownB = listB.GetBaseUrlIndex();
    listB.SetValue(listA);
    EXPECT_EQ(listB.GetBaseUrlIndex(), ownB);
    listB.Assign(listA, nullptr);
    EXPECT_EQ(listB.GetBaseUrlIndex(), listA.GetBaseUrlIndex());

    SFURL urlA(&*m_sceneA, UrlEntry("x.wrl", 5));
    SFURL urlB(&*m_sceneB);
    const uint16_t ownSingle = urlB.GetBaseUrlIndex();
    urlB.Assign(urlA, nullptr);
    // Unlike MFURL, Assign on the single field keeps the index urlB started with, yet takes over
    // the value, request id 5 included.
    EXPECT_EQ(urlB.GetBaseUrlIndex(), ownSingle);
    EXPECT_EQ(urlB.GetValue().requestId, 5);

    // A string converted in takes the index of the scene's current base URL afresh.
    m_sceneB->SetBaseUrl("http://h/c/");
    urlB.SetValue(SF<std::string>(std::string("y.wrl")));
    EXPECT_EQ(m_downloads->GetBaseUrl(urlB.GetBaseUrlIndex()), "http://h/c/");
    EXPECT_EQ(urlB.GetValue().requestId, -1);
}

} // namespace
} // namespace core
