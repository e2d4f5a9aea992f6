#include "NamesTestNodes.h"

#include "services/Registry.h"
#include "support/GrowthRatio.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace core;
using namespace core::names_test;

// An outer scene holding an Inline whose scene exports one node.
struct ExportImportListTest : ::testing::Test {
    ExportImportListTest() : outer(&registry), inlineScope(&registry, &outer) {
        registry.SetSetting("config/interface/contentWarnings", true);
        registry.ReadInterfaceSettings();
        outer.AddChildContext(&inlineScope);
        exported = new LeafNode(&inlineScope);
        inlineScope.GetHolder().Hold(exported.Get());
        local = new LeafNode(&outer);
        outer.GetHolder().Hold(local.Get());
    }
    ~ExportImportListTest() override {
        list().RemoveNode(exported.Get());
        outerNames().Clear();
    }

    ExportImportList& list() { return *inlineScope.GetExportList(); }
    NodeIdMap& outerNames() { return outer.GetOwnNamespace().GetNodeIdMap(); }

    Registry registry;
    ScopeNode outer;
    ScopeNode inlineScope;
    SPtr<LeafNode> exported;
    SPtr<LeafNode> local;
};

TEST_F(ExportImportListTest, ImportBeforeExportWaitsThenPublishesUnderTheLocalName) {
    list().UpdateImportedNode("Local", "Exported");
    EXPECT_EQ(list().GetImportedNode("Local"), nullptr);
    EXPECT_TRUE(list().UpdateExportedNode(exported.Get(), "Exported"));
    EXPECT_EQ(list().GetImportedNode("Local"), exported.Get());
    EXPECT_EQ(outerNames().GetNode(outerNames().GetId("Local")), exported.Get());
    EXPECT_EQ(outerNames().GetId("Exported"), -1);
    EXPECT_TRUE(exported->HasFlag(NodeBase::FlagExported));
    EXPECT_EQ(list().GetExportedNode("Exported"), exported.Get());
}

TEST_F(ExportImportListTest, ExportBeforeImportPublishesWhenTheImportArrives) {
    EXPECT_FALSE(list().UpdateExportedNode(exported.Get(), "E"));
    EXPECT_FALSE(exported->HasFlag(NodeBase::FlagExported));
    list().UpdateImportedNode("L", "E");
    EXPECT_EQ(list().GetImportedNode("L"), exported.Get());
    EXPECT_TRUE(exported->HasFlag(NodeBase::FlagExported));
    // The same pair again changes nothing.
    list().UpdateImportedNode("L", "E");
    list().RemoveImportedNode("L");
    EXPECT_EQ(list().GetImportedNode("L"), nullptr);
    EXPECT_FALSE(exported->HasFlag(NodeBase::FlagExported));
}

TEST_F(ExportImportListTest, RemovingAnImportLeavesAnOuterDefOfTheSameNameFindable) {
    int64_t defId = outerNames().AddName(local.Get(), "Shared");
    list().UpdateExportedNode(exported.Get(), "E");
    list().UpdateImportedNode("Shared", "E");
    EXPECT_EQ(outerNames().GetId("Shared"), defId);
    list().RemoveImportedNode("Shared");
    EXPECT_EQ(outerNames().GetId("Shared"), defId);
    EXPECT_EQ(outerNames().GetNode(defId), local.Get());
}

TEST_F(ExportImportListTest, RemovingAnUnpublishedExportLeavesOuterNamesAlone) {
    int64_t defId = outerNames().AddName(local.Get(), "E");
    list().UpdateExportedNode(exported.Get(), "E");
    list().RemoveExportedNode("E");
    EXPECT_EQ(list().GetExportedNode("E"), nullptr);
    EXPECT_EQ(outerNames().GetId("E"), defId);
    // A destroyed exported node takes its published name with it.
    list().UpdateExportedNode(exported.Get(), "E2");
    list().UpdateImportedNode("Imp", "E2");
    ASSERT_NE(outerNames().GetId("Imp"), -1);
    list().RemoveNode(exported.Get());
    EXPECT_EQ(outerNames().GetId("Imp"), -1);
    EXPECT_EQ(list().GetExportedNode("E2"), nullptr);
}

TEST_F(ExportImportListTest, TwoImportsOfOneExportBothLeaveWithTheNode) {
    list().UpdateExportedNode(exported.Get(), "E");
    list().UpdateImportedNode("A", "E");
    list().UpdateImportedNode("B", "E");
    EXPECT_EQ(list().GetImportedNode("A"), exported.Get());
    EXPECT_EQ(list().GetImportedNode("B"), exported.Get());
    list().RemoveImportedNode("A");
    EXPECT_EQ(list().GetImportedNode("A"), nullptr);
    EXPECT_EQ(list().GetImportedNode("B"), exported.Get());
    EXPECT_TRUE(exported->HasFlag(NodeBase::FlagExported));
    list().UpdateImportedNode("A", "E");
    // The node goes: no name in the outer scope may still lead to it.
    list().RemoveNode(exported.Get());
    EXPECT_EQ(outerNames().GetId("A"), -1);
    EXPECT_EQ(outerNames().GetId("B"), -1);
}

TEST_F(ExportImportListTest, ARemovedImportCanBeMadeAgain) {
    list().UpdateExportedNode(exported.Get(), "E");
    list().UpdateImportedNode("A", "E");
    list().RemoveImportedNode("A");
    ASSERT_EQ(list().GetImportedNode("A"), nullptr);
    list().UpdateImportedNode("A", "E");
    EXPECT_EQ(list().GetImportedNode("A"), exported.Get());
}

// A file of many IMPORT lines of one export, as the readers record each: the pair, then the local name in
// the outer scope unless it is listed there already.
TEST_F(ExportImportListTest, ManyImportsTakeTimeInProportion) {
    list().UpdateExportedNode(exported.Get(), "E");
    Namespace& names = outer.GetOwnNamespace();
    size_t made = 0;
    const double growth = growthtest::GrowthRatio(
        [&](int size) {
            const auto count = static_cast<size_t>(size);
            const std::string prefix = "L" + std::to_string(made++) + "_";
            for (size_t i = 0; i < count; ++i) {
                const std::string localName = prefix + std::to_string(i);
                list().UpdateImportedNode(localName, "E");
                list().UpdateImportedNode(localName, "E");
                if (names.FindImportedName(localName) != 7)
                    names.AddImportedName(7, localName);
            }
            EXPECT_EQ(list().GetImportedNode(prefix + "0"), exported.Get());
            EXPECT_FALSE(names.AddImportedName(8, prefix + "0"));
        },
        1000, 8000);
    EXPECT_LT(growth, 24);
}

TEST_F(ExportImportListTest, PendingRouteIsCreatedOnceTheImportedNodeExists) {
    outerNames().AddName(local.Get(), "Src");
    list().AddPendingRoute("Src", "value_changed", "Imp", "set_value");
    list().RetryPendingRoutes();
    EXPECT_EQ(list().GetPendingRouteCount(), 1u);
    EXPECT_NE(registry.GetLogText().find("CONTENT: Illegal Route, node Imp does not exist"),
              std::string::npos);

    list().UpdateExportedNode(exported.Get(), "E");
    list().UpdateImportedNode("Imp", "E");
    list().RetryPendingRoutes();
    EXPECT_EQ(list().GetPendingRouteCount(), 0u);

    local->value.SetValueAndNotify(5.0f);
    outer.DeliverRoutes();
    outer.EndCascade();
    EXPECT_EQ(exported->received, std::vector<float>{5.0f});
}

TEST_F(ExportImportListTest, PendingRouteFailuresAreLoggedAndKept) {
    outerNames().AddName(local.Get(), "Src");
    list().UpdateExportedNode(exported.Get(), "E");
    list().UpdateImportedNode("Imp", "E");
    list().AddPendingRoute("Ghost", "value", "Imp", "value");
    list().AddPendingRoute("Src", "nope", "Imp", "value");
    list().AddPendingRoute("Src", "value", "Imp", "out");
    for (int attempt = 0; attempt < 2; ++attempt)
        list().RetryPendingRoutes();
    EXPECT_EQ(list().GetPendingRouteCount(), 3u);
    const std::string log = registry.GetLogText();
    EXPECT_NE(log.find("CONTENT: Illegal Route, node Ghost does not exist"), std::string::npos);
    EXPECT_NE(log.find("CONTENT: Illegal Route, node Src does not have a field called nope"),
              std::string::npos);
    EXPECT_NE(log.find("CONTENT: Illegal Route, node Imp does not have a field called out"),
              std::string::npos);
}

TEST_F(ExportImportListTest, PendingRouteMessagesFollowTheContentSwitch) {
    registry.SetSetting("config/interface/contentWarnings", false);
    registry.ReadInterfaceSettings();
    list().AddPendingRoute("Ghost", "value", "Nobody", "value");
    list().RetryPendingRoutes();
    EXPECT_EQ(registry.GetLogText().find("Illegal Route"), std::string::npos);
}

TEST_F(ExportImportListTest, CopyTakesImportsAndPendingRoutesButNotExports) {
    list().UpdateExportedNode(exported.Get(), "E");
    list().UpdateImportedNode("L", "E");
    list().AddPendingRoute("A", "b", "C", "d");
    ExportImportList copy(list(), &inlineScope);
    EXPECT_EQ(copy.GetExportedNode("E"), nullptr);
    EXPECT_EQ(copy.GetPendingRouteCount(), 1u);
    // The copied pair publishes as soon as its export arrives.
    EXPECT_TRUE(copy.UpdateExportedNode(exported.Get(), "E"));
    copy.RemoveExportedNode("E");
}

} // namespace
