/*
 * Checks how names resolve across nested scopes: an id is turned into its name in the scope it
 * came from, and that name is then sought outward until a scope holds a node for it. The tests
 * also cover the per-namespace table of imported names and the enclosing link that the outward
 * walk follows.
 */
#include "NamesTestNodes.h"

#include "services/Registry.h"

#include <gtest/gtest.h>

namespace {

using namespace core;
using namespace core::names_test;

TEST(Namespace, FindNodeLooksOutwardByNameNotById) {
    Registry registry;
    ScopeNode outer(&registry);
    ScopeNode inner(&registry, &outer);
    SPtr<LeafNode> unrelated(new LeafNode(&outer));
    SPtr<LeafNode> wanted(new LeafNode(&outer));
    NodeIdMap& outerNames = outer.GetOwnNamespace().GetNodeIdMap();
    ASSERT_EQ(outerNames.AddName(unrelated.Get(), "Other"), 0);
    ASSERT_EQ(outerNames.AddName(wanted.Get(), "Lamp"), 1);

    // The inner scope knows the name but holds no node under it.
    NodeIdMap& innerNames = inner.GetOwnNamespace().GetNodeIdMap();
    int64_t innerId = innerNames.AddName(nullptr, "Lamp");
    ASSERT_EQ(innerId, 0);

    // Id 0 is Lamp in the inner map but Other in the outer one, so carrying the id outward would
    // yield unrelated instead of wanted.
    EXPECT_EQ(Namespace::FindNode(innerId, &inner.GetOwnNamespace()), wanted.Get());
    EXPECT_EQ(Namespace::FindNode(1, &outer.GetOwnNamespace()), wanted.Get());
    // Id 7 was never handed out in the inner map, so there is no name to search with and the
    // result is null.
    EXPECT_EQ(Namespace::FindNode(7, &inner.GetOwnNamespace()), nullptr);
    EXPECT_EQ(Namespace::FindNode(0, nullptr), nullptr);
    // A name that no scope holds a node for ends in null at the outermost scope.
    int64_t ghost = innerNames.AddName(nullptr, "Ghost");
    EXPECT_EQ(Namespace::FindNode(ghost, &inner.GetOwnNamespace()), nullptr);

    outerNames.Clear();
}

TEST(Namespace, ImportedNamesKeepTheFirstInline) {
    Registry registry;
    ScopeNode scope(&registry);
    Namespace& space = scope.GetOwnNamespace();
    EXPECT_TRUE(space.AddImportedName(4, "Door"));
    // The refused add returns false and leaves the first entry, so Door still maps to 4, not 9.
    EXPECT_FALSE(space.AddImportedName(9, "Door"));
    EXPECT_TRUE(space.AddImportedName(9, "Window"));
    EXPECT_EQ(space.FindImportedName("Door"), 4);
    EXPECT_EQ(space.FindImportedName("Window"), 9);
    EXPECT_EQ(space.FindImportedName("Roof"), -1);
}

TEST(Namespace, EnclosingScopeOfAnInlineIsTheSceneAroundIt) {
    Registry registry;
    ScopeNode outer(&registry);
    ScopeNode inner(&registry, &outer);
    EXPECT_EQ(inner.GetOwnNamespace().GetEnclosingNamespace(), &outer.GetOwnNamespace());
    // The outermost scope encloses itself, which ends every outward search.
    EXPECT_EQ(outer.GetOwnNamespace().GetEnclosingNamespace(), &outer.GetOwnNamespace());
}

} // namespace
