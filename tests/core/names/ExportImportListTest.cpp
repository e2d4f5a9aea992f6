/*
 * Exercises the list through which an inner scene offers nodes to the scene around it. An export
 * ties a node to a name and an import ties that name to a local one; once both are known, the node
 * is published in the outer scope under the local name. Removal works by export name, by local
 * name or by node, and must take back just the names the list itself published. Routes to nodes
 * that are not yet imported wait in the list until a retry succeeds. The timing tests compare a
 * run with one eight times as large.
 */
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
    // Members are initialized in the order of their declaration, so the registry and outer must
    // stay declared before inlineScope, which is given both.
    ExportImportListTest() : outer(&registry), inlineScope(&registry, &outer) {
        // Route failures are logged only with this switch on, and the settings have to be read
        // again for the change to take effect.
        registry.SetSetting("config/interface/contentWarnings", true);
        registry.ReadInterfaceSettings();
        outer.AddChildContext(&inlineScope);
        exported = new LeafNode(&inlineScope);
        // Holding a leaf gives it a parent field, as a node placed in a scene would have.
        inlineScope.GetHolder().Hold(exported.Get());
        local = new LeafNode(&outer);
        outer.GetHolder().Hold(local.Get());
    }
    // The list and the outer names let go of the nodes here, while the nodes and both scopes still
    // exist.
    ~ExportImportListTest() override {
        list().RemoveNode(exported.Get());
        outerNames().Clear();
    }

    ExportImportList& list() { return *inlineScope.GetExportList(); }
    // The list belongs to the inner scope, but the names it publishes appear in this map of the
    // outer one.
    NodeIdMap& outerNames() { return outer.GetOwnNamespace().GetNodeIdMap(); }

    Registry registry;
    ScopeNode outer;
    ScopeNode inlineScope;
    SPtr<LeafNode> exported;
    SPtr<LeafNode> local;
};

TEST_F(ExportImportListTest, ImportBeforeExportWaitsThenPublishesUnderTheLocalName) {
    // Without an export the pair is only recorded and the lookup yields null. The later export
    // returns true because a waiting import lets it be published at once. The outer scope knows
    // the node as "Local" only; -1 is the id of an unknown name.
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
    // False means stored but not yet published. FlagExported follows the publication, not the
    // export, so it stays off until the import arrives and goes off again when the only import is
    // removed.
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
    // The outer scope already has its own node called "Shared". The import must neither take over
    // that id nor delete it on removal.
    int64_t defId = outerNames().AddName(local.Get(), "Shared");
    list().UpdateExportedNode(exported.Get(), "E");
    list().UpdateImportedNode("Shared", "E");
    EXPECT_EQ(outerNames().GetId("Shared"), defId);
    list().RemoveImportedNode("Shared");
    EXPECT_EQ(outerNames().GetId("Shared"), defId);
    EXPECT_EQ(outerNames().GetNode(defId), local.Get());
}

TEST_F(ExportImportListTest, RemovingAnUnpublishedExportLeavesOuterNamesAlone) {
    // The outer scope has an unrelated node under the same name. The export was not imported, so
    // there is no published name to take back, and removing it must not touch this one.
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
    // B still publishes the node, so FlagExported has to survive the loss of A.
    list().RemoveImportedNode("A");
    EXPECT_EQ(list().GetImportedNode("A"), nullptr);
    EXPECT_EQ(list().GetImportedNode("B"), exported.Get());
    EXPECT_TRUE(exported->HasFlag(NodeBase::FlagExported));
    // A is made again so that RemoveNode has two outer names to clear.
    list().UpdateImportedNode("A", "E");
    // The node goes: no name in the outer scope may still lead to it.
    list().RemoveNode(exported.Get());
    EXPECT_EQ(outerNames().GetId("A"), -1);
    EXPECT_EQ(outerNames().GetId("B"), -1);
}

// A node need not lie in the scene of the Inline that exports it: a node of a prototype body there, or one a
// script hands over, has another scope, and may be exported by two Inlines. When it goes, every list that
// holds it lets it go and takes back its published names.
TEST_F(ExportImportListTest, AnExportedNodeOfAnotherScopeLeavesEveryListWhenItGoes) {
    ScopeNode otherInline(&registry, &outer);
    SPtr<LeafNode> foreign(new LeafNode(&outer));
    outer.GetHolder().Hold(foreign.Get());
    list().UpdateImportedNode("L", "E");
    EXPECT_TRUE(list().UpdateExportedNode(foreign.Get(), "E"));
    // Nothing imports "F", so this list holds the node unpublished. It still has to let go when
    // the node is destroyed.
    otherInline.GetExportList()->UpdateExportedNode(foreign.Get(), "F");
    // Leaving one list leaves it in the other.
    list().RemoveExportedNode("E");
    // One flag on the node serves all lists, so leaving the first must not clear it while the
    // entry "F" remains in the other.
    EXPECT_TRUE(foreign->HasFlag(NodeBase::FlagInExportList));
    EXPECT_TRUE(list().UpdateExportedNode(foreign.Get(), "E"));

    // The holder and the smart pointer both own the node, so both must let go before it is
    // destroyed. The checks below then rely on that destruction alone, since RemoveNode is not
    // called.
    outer.GetHolder().Drop(foreign.Get());
    foreign = nullptr;
    EXPECT_EQ(list().GetExportedNode("E"), nullptr);
    EXPECT_EQ(otherInline.GetExportList()->GetExportedNode("F"), nullptr);
    EXPECT_EQ(outerNames().GetId("L"), -1);
}

TEST_F(ExportImportListTest, ARemovedImportCanBeMadeAgain) {
    list().UpdateExportedNode(exported.Get(), "E");
    list().UpdateImportedNode("A", "E");
    list().RemoveImportedNode("A");
    ASSERT_EQ(list().GetImportedNode("A"), nullptr);
    // Repeating a recorded pair changes nothing, so the removal must have erased the record too,
    // or this import could be taken for a repeat.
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
            // Each run gets its own prefix, so that names left from an earlier run do not turn its
            // imports into repeats.
            const std::string prefix = "L" + std::to_string(made++) + "_";
            for (size_t i = 0; i < count; ++i) {
                const std::string localName = prefix + std::to_string(i);
                list().UpdateImportedNode(localName, "E");
                list().UpdateImportedNode(localName, "E");
                if (names.FindImportedName(localName) != 7)
                    names.AddImportedName(7, localName);
            }
            EXPECT_EQ(list().GetImportedNode(prefix + "0"), exported.Get());
            // The name is already listed under 7, so a second entry under another id is refused.
            EXPECT_FALSE(names.AddImportedName(8, prefix + "0"));
        },
        1000, 8000);
    // From 1000 to 8000 entries, linear work grows about 8 times and quadratic work about 64
    // times. The bound of 24 leaves room for timing noise and still tells the two apart.
    EXPECT_LT(growth, 24);
}

// Many IMPORT lines of one export taken back one by one, the newest first: the others stay published.
TEST_F(ExportImportListTest, ManyImportsOfOneExportAreRemovedInProportion) {
    list().UpdateExportedNode(exported.Get(), "E");
    size_t made = 0;
    const double growth = growthtest::GrowthRatio(
        [&](int size) {
            const auto count = static_cast<size_t>(size);
            const std::string prefix = "R" + std::to_string(made++) + "_";
            for (size_t i = 0; i < count; ++i)
                list().UpdateImportedNode(prefix + std::to_string(i), "E");
            // The comparison comes before the decrement, so this runs from count - 1 down to 1.
            // With a count of 3 it removes 2 and 1 and leaves import 0 as the last one publishing
            // the node.
            for (size_t i = count; i-- > 1;)
                list().RemoveImportedNode(prefix + std::to_string(i));
            EXPECT_EQ(list().GetImportedNode(prefix + "1"), nullptr);
            EXPECT_EQ(list().GetImportedNode(prefix + "0"), exported.Get());
            list().RemoveImportedNode(prefix + "0");
            EXPECT_EQ(list().GetImportedNode(prefix + "0"), nullptr);
        },
        2000, 16000);
    EXPECT_LT(growth, 24);
    EXPECT_FALSE(exported->HasFlag(NodeBase::FlagExported));
}

// Nodes of the Inline's scene, exported under names of their own.
struct ExportedNodes {
    // Each node is owned both here and by the scope's holder, so it outlives this struct. Tests
    // take the nodes out of the list themselves.
    ExportedNodes(ScopeNode& scope, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            nodes.emplace_back(new LeafNode(&scope));
            scope.GetHolder().Hold(nodes.back().Get());
        }
    }
    LeafNode* operator[](size_t i) const { return nodes[i].Get(); }
    std::vector<SPtr<LeafNode>> nodes;
};

// A name exported from several slots answers with the lowest slot, freed slots are taken again oldest
// first, and an export is published with the first import pair still recorded for its name.
TEST_F(ExportImportListTest, FirstSlotAndFirstPairAnswer) {
    const ExportedNodes node(inlineScope, 5);
    list().UpdateExportedNode(node[0], "X");
    list().UpdateExportedNode(node[1], "Y");
    list().UpdateExportedNode(node[2], "X");
    // Slots 0, 1 and 2 hold node 0 as X, node 1 as Y and node 2 as X, so node 0 answers.
    EXPECT_EQ(list().GetExportedNode("X"), node[0]);
    list().RemoveNode(node[0]);
    list().RemoveExportedNode("Y");
    EXPECT_EQ(list().GetExportedNode("X"), node[2]);
    EXPECT_FALSE(node[0]->HasFlag(NodeBase::FlagInExportList));
    // Slot 0 was freed before slot 1. Node 3 therefore takes slot 0 and answers ahead of node 2 in
    // slot 2, and node 4 then takes slot 1.
    list().UpdateExportedNode(node[3], "X");
    EXPECT_EQ(list().GetExportedNode("X"), node[3]);
    list().UpdateExportedNode(node[4], "Y");
    EXPECT_EQ(list().GetExportedNode("Y"), node[4]);
    // Removing by name clears all slots of that name, here those of nodes 3 and 2.
    list().RemoveExportedNode("X");
    EXPECT_EQ(list().GetExportedNode("X"), nullptr);
    EXPECT_FALSE(node[2]->HasFlag(NodeBase::FlagInExportList));

    // Both pairs wait for Z, but an arriving export is published for one of them only, the older
    // L1. L2 gets a node once the pair of L1 is gone and another export of Z arrives.
    list().UpdateImportedNode("L1", "Z");
    list().UpdateImportedNode("L2", "Z");
    EXPECT_TRUE(list().UpdateExportedNode(node[0], "Z"));
    EXPECT_EQ(list().GetImportedNode("L1"), node[0]);
    EXPECT_EQ(list().GetImportedNode("L2"), nullptr);
    list().RemoveImportedNode("L1");
    EXPECT_EQ(list().GetImportedNode("L1"), nullptr);
    EXPECT_TRUE(list().UpdateExportedNode(node[1], "Z"));
    // L2 receives the node whose export has just arrived, although node 0 is still exported as Z
    // in an earlier slot.
    EXPECT_EQ(list().GetImportedNode("L2"), node[1]);
    // A later import of the name is published with its first slot.
    list().UpdateImportedNode("L3", "Z");
    EXPECT_EQ(list().GetImportedNode("L3"), node[0]);
    // The fixture's destructor removes only its own node, so these have to leave the list here.
    for (size_t i = 0; i < 5; ++i)
        list().RemoveNode(node[i]);
}

// A file whose Inline exports many nodes, each imported once, in either order, and the nodes going with
// their scene.
TEST_F(ExportImportListTest, ImportsOfManyExportsTakeTimeInProportion) {
    size_t made = 0;
    const double growth = growthtest::GrowthRatio(
        [&](int size) {
            const auto count = static_cast<size_t>(size);
            const std::string prefix = std::to_string(made++) + "_";
            const ExportedNodes node(inlineScope, 2 * count);
            // Pairs below count wait for their export, while the rest find it already stored, so a
            // slow search in either direction would show in the growth.
            for (size_t i = 0; i < count; ++i)
                list().UpdateImportedNode("L" + prefix + std::to_string(i), "E" + prefix + std::to_string(i));
            for (size_t i = 0; i < 2 * count; ++i)
                list().UpdateExportedNode(node[i], "E" + prefix + std::to_string(i));
            for (size_t i = count; i < 2 * count; ++i)
                list().UpdateImportedNode("L" + prefix + std::to_string(i), "E" + prefix + std::to_string(i));
            EXPECT_EQ(list().GetImportedNode("L" + prefix + "0"), node[0]);
            EXPECT_EQ(list().GetImportedNode("L" + prefix + std::to_string(2 * count - 1)), node[2 * count - 1]);
            EXPECT_EQ(list().GetExportedNode("E" + prefix + std::to_string(count)), node[count]);
            for (size_t i = 0; i < 2 * count; ++i)
                list().RemoveNode(node[i]);
            EXPECT_EQ(list().GetImportedNode("L" + prefix + "0"), nullptr);
        },
        1000, 8000);
    EXPECT_LT(growth, 24);
}

// Many EXPORT lines of one name, and one node exported under many names; then the same undone by name.
TEST_F(ExportImportListTest, ManyExportsOfOneNameOrOneNodeTakeTimeInProportion) {
    const double growth = growthtest::GrowthRatio(
        [&](int size) {
            const auto count = static_cast<size_t>(size);
            const ExportedNodes node(inlineScope, count);
            // A separate list for each run lets the names "Same" and "L" be used again without a
            // prefix.
            ExportImportList exports(&inlineScope);
            exports.UpdateImportedNode("L", "Same");
            for (size_t i = 0; i < count; ++i) {
                exports.UpdateExportedNode(node[i], "Same");
                // Node 0 gains one more name per round, while "Same" gains one more node.
                exports.UpdateExportedNode(node[0], "Own" + std::to_string(i));
            }
            EXPECT_EQ(exports.GetExportedNode("Same"), node[0]);
            EXPECT_EQ(exports.GetImportedNode("L"), node[0]);
            for (size_t i = 0; i < count; ++i)
                exports.RemoveExportedNode("Own" + std::to_string(i));
            // Runs down to 0 inclusive. Node 0, which is published as "L", leaves last, so the
            // earlier removals must not disturb the first slot.
            for (size_t i = count; i-- > 0;)
                exports.RemoveNode(node[i]);
            EXPECT_EQ(exports.GetExportedNode("Same"), nullptr);
            EXPECT_EQ(exports.GetImportedNode("L"), nullptr);
        },
        1000, 8000);
    EXPECT_LT(growth, 24);
}

TEST_F(ExportImportListTest, PendingRouteIsCreatedOnceTheImportedNodeExists) {
    outerNames().AddName(local.Get(), "Src");
    // The leaf has a single field "value" behind both names: value_changed addresses its output
    // side and set_value its input side.
    list().AddPendingRoute("Src", "value_changed", "Imp", "set_value");
    list().RetryPendingRoutes();
    EXPECT_EQ(list().GetPendingRouteCount(), 1u);
    EXPECT_NE(registry.GetLogText().find("CONTENT: Illegal Route, node Imp does not exist"),
              std::string::npos);

    list().UpdateExportedNode(exported.Get(), "E");
    list().UpdateImportedNode("Imp", "E");
    list().RetryPendingRoutes();
    EXPECT_EQ(list().GetPendingRouteCount(), 0u);

    // A count of 0 shows only that the route left the list. Sending 5 through it shows that it
    // really leads to the imported node, which records what it receives.
    local->value.SetValueAndNotify(5.0f);
    outer.DeliverRoutes();
    outer.EndCascade();
    EXPECT_EQ(exported->received, std::vector<float>{5.0f});
}

TEST_F(ExportImportListTest, PendingRouteFailuresAreLoggedAndKept) {
    outerNames().AddName(local.Get(), "Src");
    list().UpdateExportedNode(exported.Get(), "E");
    list().UpdateImportedNode("Imp", "E");
    // Three kinds of failure: an unknown node, an unknown field, and "out", which the leaf does
    // have but only as an output, so it cannot be a target.
    list().AddPendingRoute("Ghost", "value", "Imp", "value");
    list().AddPendingRoute("Src", "nope", "Imp", "value");
    list().AddPendingRoute("Src", "value", "Imp", "out");
    // The second attempt shows that failed routes are neither dropped nor doubled by a retry.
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
    // The fixture switched these messages on, so the setting is changed and read again before the
    // retry.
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
    // The copy ends with this test while the node lives on, so its export is taken back first.
    copy.RemoveExportedNode("E");
}

} // namespace
