#include "services/Registry.h"
#include "services/settings/Key.h"
#include "services/settings/RegistryValue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace core {
namespace {

TEST(SettingsTreeTest, PathsWithoutSlashOrWithEmptyComponentsFindNothing) {
    Registry registry;
    ASSERT_TRUE(registry.SetSetting("config/x", 1));
    EXPECT_EQ(registry.FindValue("config"), nullptr);
    EXPECT_EQ(registry.GetOrCreateValue("config", kRegistryInt), nullptr);
    EXPECT_EQ(registry.FindValue("config//x"), nullptr);
    EXPECT_EQ(registry.FindValue("config/x/"), nullptr);
    EXPECT_EQ(registry.FindValue("Config/x"), nullptr);
    EXPECT_NE(registry.FindValue("config/x"), nullptr);
}

TEST(SettingsTreeTest, ReaderKeepsItsDefaultWhenMissingOrOfAnotherType) {
    Registry registry;
    int maxFps = 70;
    EXPECT_FALSE(GetRegistryValue<int>(registry.FindValue("config/interface/maxFPS"), maxFps));
    EXPECT_EQ(maxFps, 70);

    ASSERT_TRUE(registry.SetSetting("config/interface/maxFPS", 30.0f));
    EXPECT_FALSE(registry.GetSetting("config/interface/maxFPS", maxFps));
    EXPECT_EQ(maxFps, 70);
    EXPECT_FALSE(registry.GetSetting("config/Interface/maxFPS", maxFps)) << "lookups are case-sensitive";
}

TEST(SettingsTreeTest, GetOrCreateValueBuildsTheKeysOnTheWay) {
    Registry registry;
    RegistryValueBase* value = registry.GetOrCreateValue("config/a/b/c", kRegistryInt);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->GetType(), kRegistryInt);
    EXPECT_EQ(value->GetName(), "c");
    int stored = -1;
    EXPECT_TRUE(GetRegistryValue<int>(value, stored));
    EXPECT_EQ(stored, 0);
    Key* b = registry.FindKey("config/a/b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetValueCount(), 1u);
    EXPECT_EQ(registry.FindValue("config/a/b/c"), value);
}

TEST(SettingsTreeTest, AValueKeepsItsTypeForLife) {
    Registry registry;
    RegistryValueBase* flag = registry.GetOrCreateValue("config/x", kRegistryBool);
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(registry.GetOrCreateValue("config/x", kRegistryInt), flag);
    EXPECT_FALSE(SetRegistryValue<int>(flag, 5));
    EXPECT_TRUE(SetRegistryValue<bool>(flag, true));
    bool value = false;
    EXPECT_TRUE(GetRegistryValue<bool>(flag, value));
    EXPECT_TRUE(value);
    EXPECT_FALSE(SetRegistryValue<bool>(nullptr, true));
}

TEST(SettingsTreeTest, UnknownTypeCodeCreatesNoValueButKeepsTheKeys) {
    Registry registry;
    EXPECT_EQ(registry.GetOrCreateValue("config/k/v", 9), nullptr);
    ASSERT_NE(registry.FindKey("config/k"), nullptr);
    EXPECT_EQ(registry.FindKey("config/k")->GetValueCount(), 0u);
}

TEST(SettingsTreeTest, CreateRegistryValueStartsAtZero) {
    struct Case {
        int type;
    } const cases[] = {{1}, {2}, {3}, {4}, {5}};
    for (const Case& c : cases) {
        std::unique_ptr<RegistryValueBase> value(CreateRegistryValue("n", c.type));
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->GetType(), c.type);
    }
    EXPECT_EQ(CreateRegistryValue("n", 0), nullptr);
    EXPECT_EQ(CreateRegistryValue("n", 6), nullptr);
    std::unique_ptr<RegistryValueBase> text(CreateRegistryValue("n", kRegistryString));
    std::string stored = "x";
    EXPECT_TRUE(GetRegistryValue<std::string>(text.get(), stored));
    EXPECT_EQ(stored, "");
}

TEST(SettingsTreeTest, DuplicateNamesResolveToTheFirst) {
    Key root("config");
    Key* first = root.AddChildKey("k");
    root.AddChildKey("k");
    EXPECT_EQ(root.FindKey("k"), first);
    root.AddValue(new RegistryValue<int>("v", 1));
    root.AddValue(new RegistryValue<int>("v", 2));
    int value = 0;
    EXPECT_TRUE(GetRegistryValue<int>(root.FindValue("v"), value));
    EXPECT_EQ(value, 1);
}

TEST(SettingsTreeTest, RemoveChildKeyDropsTheWholeSubtree) {
    Registry registry;
    ASSERT_TRUE(registry.SetSetting("config/toolbar/buttons/open", true));
    ASSERT_TRUE(registry.SetSetting("config/other", 1));
    Key* config = registry.FindKey("config");
    EXPECT_FALSE(config->RemoveChildKey("missing"));
    EXPECT_EQ(config->GetChildCount(), 1u);
    EXPECT_TRUE(config->RemoveChildKey("toolbar"));
    EXPECT_EQ(config->GetChildCount(), 0u);
    EXPECT_EQ(registry.FindValue("config/toolbar/buttons/open"), nullptr);
    EXPECT_NE(registry.FindValue("config/other"), nullptr);
}

TEST(SettingsTreeTest, RemovingTheFirstOfANameLeavesTheNextFoundAndTheOrderKept) {
    Key root("config");
    Key* a = root.AddChildKey("a");
    root.AddChildKey("k");
    Key* b = root.AddChildKey("b");
    Key* second = root.AddChildKey("k");
    EXPECT_TRUE(root.RemoveChildKey("k"));
    EXPECT_EQ(root.FindKey("k"), second);
    ASSERT_EQ(root.GetChildCount(), 3u);
    EXPECT_EQ(root.GetChild(0), a);
    EXPECT_EQ(root.GetChild(1), b);
    EXPECT_EQ(root.GetChild(2), second);
    EXPECT_TRUE(root.RemoveChildKey("k"));
    EXPECT_EQ(root.FindKey("k"), nullptr);
    EXPECT_FALSE(root.RemoveChildKey("k"));
}

// A key lies at most Key::kMaxDepth keys below its root: a path that would go deeper makes nothing, and no
// key is added past that depth. A path of a million levels costs nothing and ends nothing at exit.
TEST(SettingsTreeTest, KeysGoNoDeeperThanTheLimit) {
    const auto path = [](size_t keys) {
        std::string text;
        for (size_t i = 0; i < keys; ++i)
            text += "a/";
        return text + "v";
    };
    Registry registry;
    ASSERT_NE(registry.GetOrCreateValue("config/" + path(Key::kMaxDepth), kRegistryInt), nullptr);
    EXPECT_EQ(registry.GetOrCreateValue("config/b/" + path(Key::kMaxDepth), kRegistryInt), nullptr);
    EXPECT_FALSE(registry.SetSetting("config/c/" + path(Key::kMaxDepth), 1));
    EXPECT_FALSE(registry.SetSetting("config/" + path(1000000), true));
    const Key* config = registry.FindKey("config");
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->GetChildCount(), 1u) << "a refused path makes no key on its way";
    std::string keys = path(Key::kMaxDepth);
    keys.resize(keys.size() - 2);
    const Key* deepest = registry.FindKey("config/" + keys);
    ASSERT_NE(deepest, nullptr);
    EXPECT_EQ(deepest->GetDepth(), Key::kMaxDepth);
    EXPECT_EQ(const_cast<Key*>(deepest)->AddChildKey("below"), nullptr);
    EXPECT_EQ(deepest->GetChildCount(), 0u);
}

// Finding a value or a child by its name takes the same time however many the key holds: sixteen times
// the entries take about sixteen times as long to make and find, not 256 times.
TEST(SettingsTreeTest, LookupsStayLinearInTheNumberOfEntries) {
    const auto seconds = [](size_t count, bool values) {
        double best = 1e9;
        for (int round = 0; round < 5; ++round) {
            Key root("config");
            const auto start = std::chrono::steady_clock::now();
            for (size_t i = 0; i < count; ++i) {
                const std::string name = "entry" + std::to_string(i);
                if (values)
                    root.GetOrCreateValue(name, kRegistryInt);
                else
                    root.GetOrCreateValue(name + "/v", kRegistryInt);
            }
            for (size_t i = 0; i < count; ++i) {
                const std::string name = "entry" + std::to_string(i);
                const bool found = values ? root.FindValue(name) != nullptr : root.FindKey(name) != nullptr;
                EXPECT_TRUE(found);
            }
            best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        return best;
    };
    for (bool values : {true, false}) {
        SCOPED_TRACE(values ? "values" : "keys");
        const double small = seconds(2000, values);
        const double large = seconds(32000, values);
        EXPECT_LT(large / small, 64.0) << small << " s against " << large << " s";
    }
}

} // namespace
} // namespace core
