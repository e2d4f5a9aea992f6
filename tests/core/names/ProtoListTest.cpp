/*
 * Exercises the list of prototype declarations that a namespace owns: declaring, finding, renaming
 * and removing by name, then the outward search that starts in a declaration's body or in an
 * instance. The fixture declares into a root scene, and tests hold extra references where a
 * declaration must stay readable after its list has let go. Two tests measure growth to catch list
 * operations that slow down as declarations pile up. The last ones check what keeps a declaration
 * alive without its scope.
 */
#include "core/names/ProtoList.h"
#include "core/fields/MFURL.h"
#include "core/names/Namespace.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/proto/Proto.h"
#include "core/proto/ProtoDefinition.h"
#include "core/scene/RootNode.h"
#include "services/Registry.h"
#include "support/GrowthRatio.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace core;

// Declare() returns a plain pointer while the list holds the reference, so a test that removes a
// declaration and uses it afterwards needs an SPtr to it or an instance of it.
struct ProtoListTest : ::testing::Test {
    ProtoListTest() : root(new RootNode(&registry, nullptr)) {}
    Namespace& scene() { return *root->GetNamespace(false); }
    ProtoDefinition* Declare(Namespace& scope, const std::string& name) {
        return scope.GetProtoList().CreateProtoDefinition(&scope, name);
    }

    // Must precede root: the root node is built with its address, and reverse destruction then
    // releases root before the registry goes.
    Registry registry;
    SPtr<RootNode> root;
};

TEST_F(ProtoListTest, LaterDeclarationOfTheSameNameWins) {
    ProtoDefinition* first = Declare(scene(), "Box");
    ProtoDefinition* second = Declare(scene(), "Box");
    EXPECT_NE(first, second);
    EXPECT_EQ(scene().GetProtoList().FindLocalProtoDefinition("Box"), second);
    EXPECT_EQ(second->GetName(), "Box");
    EXPECT_EQ(second->GetHoldingNamespace(), &scene());
    EXPECT_EQ(second->GetRootContext(false), root.Get());
    EXPECT_EQ(scene().GetProtoList().FindLocalProtoDefinition("Ball"), nullptr);
}

TEST_F(ProtoListTest, RemovingOneOfThreeKeepsTheOthers) {
    ProtoDefinition* a = Declare(scene(), "A");
    SPtr<ProtoDefinition> b = Declare(scene(), "B");
    ProtoDefinition* c = Declare(scene(), "C");
    // One reference is held by b and one by the list; removal gives up the list's, which leaves 1.
    ASSERT_EQ(b->GetRefCount(), 2);
    ProtoList& list = scene().GetProtoList();
    list.RemoveProtoDefinition(b.Get());
    EXPECT_EQ(b->GetRefCount(), 1);
    EXPECT_EQ(list.FindLocalProtoDefinition("A"), a);
    EXPECT_EQ(list.FindLocalProtoDefinition("B"), nullptr);
    EXPECT_EQ(list.FindLocalProtoDefinition("C"), c);
    // The size stays 3 after B has gone, so it must not be read as the number of declarations
    // still found by name.
    EXPECT_EQ(list.GetDeclarations().size(), 3u);
    // Removing something that is not there changes nothing.
    list.RemoveProtoDefinition(b.Get());
    list.RemoveProtoDefinition(nullptr);
    EXPECT_EQ(list.GetFirstProto(), a);
}

// A name declared again and again is found as its newest declaration that is still there; removing
// declarations, newest or not, hands the name back to the newest one left.
TEST_F(ProtoListTest, RemovalHandsANameBackToItsNewestDeclarationLeft) {
    ProtoList& list = scene().GetProtoList();
    ProtoDefinition* first = Declare(scene(), "Box");
    Declare(scene(), "Ball");
    SPtr<ProtoDefinition> second = Declare(scene(), "Box");
    SPtr<ProtoDefinition> third = Declare(scene(), "Box");
    // Taking out the middle of three declarations must leave the newest in place, and the next
    // removal must then pass over the gone one and fall back to first.
    list.RemoveProtoDefinition(second.Get());
    EXPECT_EQ(list.FindLocalProtoDefinition("Box"), third.Get());
    list.RemoveProtoDefinition(third.Get());
    EXPECT_EQ(list.FindLocalProtoDefinition("Box"), first);
    list.RemoveProtoDefinition(first);
    EXPECT_EQ(list.FindLocalProtoDefinition("Box"), nullptr);
    ProtoDefinition* fourth = Declare(scene(), "Box");
    EXPECT_EQ(list.FindLocalProtoDefinition("Box"), fourth);
    EXPECT_NE(list.FindLocalProtoDefinition("Ball"), nullptr);
    list.Clear();
    EXPECT_EQ(list.FindLocalProtoDefinition("Ball"), nullptr);
    ProtoDefinition* again = Declare(scene(), "Ball");
    EXPECT_EQ(list.FindLocalProtoDefinition("Ball"), again);
}

// A renamed declaration answers to its new name only, as the newest of it when it is newer than the others.
TEST_F(ProtoListTest, RenamingMovesADeclarationToItsNewName) {
    ProtoList& list = scene().GetProtoList();
    ProtoDefinition* first = Declare(scene(), "Box");
    SPtr<ProtoDefinition> second = Declare(scene(), "Box");
    second->Rename("Ball");
    EXPECT_EQ(list.FindLocalProtoDefinition("Box"), first);
    EXPECT_EQ(list.FindLocalProtoDefinition("Ball"), second.Get());
    // Age counts from declaration, not from renaming: first takes the name Ball later than second
    // but was declared earlier, so second still answers to it.
    first->Rename("Ball");
    EXPECT_EQ(list.FindLocalProtoDefinition("Ball"), second.Get());
    EXPECT_EQ(list.FindLocalProtoDefinition("Box"), nullptr);
    second->Rename("Box");
    EXPECT_EQ(list.FindLocalProtoDefinition("Ball"), first);
    EXPECT_EQ(list.FindLocalProtoDefinition("Box"), second.Get());
    // Once out of the list a declaration's names are its own.
    list.RemoveProtoDefinition(second.Get());
    second->Rename("Ball");
    EXPECT_EQ(list.FindLocalProtoDefinition("Ball"), first);
    EXPECT_EQ(list.FindLocalProtoDefinition("Box"), nullptr);
}

// A file of many PROTO declarations: the reader looks each new name up before it declares it.
TEST_F(ProtoListTest, ManyDeclarationsTakeTimeInProportion) {
    // The size grows eightfold. Proportional work gives a ratio near 8 and quadratic work one near
    // 64, so a bound of 24 leaves room for noise yet catches the latter.
    const double growth = growthtest::GrowthRatio(
        [&](int size) {
            const auto count = static_cast<size_t>(size);
            SPtr<RootNode> file(new RootNode(&registry, nullptr));
            Namespace& scope = *file->GetNamespace(false);
            for (size_t i = 0; i < count; ++i) {
                const std::string name = "P" + std::to_string(i);
                ASSERT_EQ(scope.GetProtoList().FindLocalProtoDefinition(name), nullptr);
                Declare(scope, name);
            }
            EXPECT_EQ(scope.GetProtoList().FindLocalProtoDefinition("P0")->GetName(), "P0");
        },
        2000, 16000);
    EXPECT_LT(growth, 24);
}

// Declarations dropped as soon as they are made, as a reader drops one it could not finish, renamed on the
// way; and many of one name taken back newest first.
TEST_F(ProtoListTest, RemovingDeclarationsTakesTimeInProportion) {
    const double growth = growthtest::GrowthRatio(
        [&](int size) {
            const auto count = static_cast<size_t>(size);
            SPtr<RootNode> file(new RootNode(&registry, nullptr));
            Namespace& scope = *file->GetNamespace(false);
            ProtoList& list = scope.GetProtoList();
            ProtoDefinition* kept = Declare(scope, "Kept");
            for (size_t i = 0; i < count; ++i) {
                // The SPtr keeps the declaration valid after its removal from the list. The rename
                // comes first, so the list must drop it under its Q name, not under the P name it
                // was declared with.
                SPtr<ProtoDefinition> dropped = Declare(scope, "P" + std::to_string(i));
                dropped->Rename("Q" + std::to_string(i));
                list.RemoveProtoDefinition(dropped.Get());
                ASSERT_EQ(list.FindLocalProtoDefinition("Q" + std::to_string(i)), nullptr);
            }
            std::vector<SPtr<ProtoDefinition>> same;
            for (size_t i = 0; i < count; ++i)
                same.emplace_back(Declare(scope, "Kept"));
            // The condition tests i before lowering it, so an unsigned count of 3 visits 2, 1, 0
            // and stops.
            for (size_t i = count; i-- > 0;)
                list.RemoveProtoDefinition(same[i].Get());
            EXPECT_EQ(list.FindLocalProtoDefinition("Kept"), kept);
        },
        2000, 16000);
    EXPECT_LT(growth, 24);
}

TEST_F(ProtoListTest, OuterDeclarationsAreSeenFromBodiesAndInstances) {
    ProtoDefinition* outer = Declare(scene(), "Outer");
    ProtoDefinition* shape = Declare(scene(), "Shape");
    Namespace& body = shape->GetOwnNamespace();
    EXPECT_EQ(ProtoList::FindProtoDefinition(&body, "Outer", false), outer);
    EXPECT_EQ(ProtoList::FindProtoDefinition(&body, "Missing", false), nullptr);

    // A declaration does not see itself from inside its own body.
    EXPECT_EQ(ProtoList::FindProtoDefinition(&body, "Shape", true), nullptr);
    // With the flag false the search does reach the scope holding Shape; true leaves out the
    // declaration whose body it started from.
    EXPECT_EQ(ProtoList::FindProtoDefinition(&body, "Shape", false), shape);

    auto* instance = new Proto(shape, &root->GetChildren());
    root->GetChildren().NodeInsert(instance);
    Namespace* inside = instance->GetNamespace(false);
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(ProtoList::FindProtoDefinition(inside, "Outer", false), outer);

    // A declaration in the body shadows the outer one.
    ProtoDefinition* local = Declare(body, "Outer");
    // The instance was made before this declaration, yet the search from it finds the one in
    // Shape's body, ahead of the scene's Outer.
    EXPECT_EQ(ProtoList::FindProtoDefinition(inside, "Outer", false), local);
}

TEST_F(ProtoListTest, InstanceKeepsItsDeclarationWhenTheScopeLetsGo) {
    ProtoDefinition* shape = Declare(scene(), "Shape");
    auto* instance = new Proto(shape, &root->GetChildren());
    root->GetChildren().NodeInsert(instance);
    ProtoDefinition* other = Declare(scene(), "Other");
    // Clear() below makes the scene drop Other, and keep holds it so that its holding namespace
    // can still be read.
    SPtr<ProtoDefinition> keep(other);
    // From here the instance holds the declaration, which is why the plain shape pointer can still
    // be used.
    scene().GetProtoList().RemoveProtoDefinition(shape);
    EXPECT_EQ(instance->GetProtoDefinition(), shape);
    EXPECT_EQ(shape->GetName(), "Shape");
    EXPECT_EQ(shape->GetHoldingNamespace(), nullptr);
    scene().Clear();
    EXPECT_EQ(other->GetHoldingNamespace(), nullptr);
    EXPECT_EQ(ProtoList::FindProtoDefinition(&shape->GetOwnNamespace(), "Shape", true), nullptr);
}

TEST_F(ProtoListTest, NodeFieldsCreateInstancesOfDeclarationsInScope) {
    ProtoDefinition* shape = Declare(scene(), "Shape");
    // CreateProto() resolves the name and returns an instance that the caller still has to insert;
    // an unknown name gives null.
    Proto* instance = root->GetChildren().CreateProto("Shape");
    ASSERT_NE(instance, nullptr);
    root->GetChildren().NodeInsert(instance);
    EXPECT_EQ(instance->GetProtoDefinition(), shape);
    EXPECT_EQ(root->GetChildren().CreateProto("Unknown"), nullptr);
}

TEST_F(ProtoListTest, ExternprotoWaitingForItsFileOutlivesItsScopesList) {
    // The inlined scene has root as its parent context, so its external declarations queue up on
    // root, the top context.
    SPtr<RootNode> inlined(new RootNode(&registry, root.Get()));
    Namespace& inner = *inlined->GetNamespace(false);
    ProtoDefinition* external = Declare(inner, "Far");
    MFURL url(inlined.Get());
    url.AppendStrings({"far.wrl#Far"});
    external->SetUrl(url);
    // Queued on the top context, each declaration once.
    external->SetUrl(url);
    ASSERT_EQ(root->GetExternProtoLoads().size(), 1u);
    EXPECT_EQ(root->GetExternProtoLoads()[0], external);
    // The list lets go first and the inlined scene is released next, which leaves the queue entry
    // to keep the declaration alive.
    inner.GetProtoList().RemoveProtoDefinition(external);
    inlined = nullptr;
    // The reader still finds it alive.
    EXPECT_EQ(root->GetExternProtoLoads()[0]->GetName(), "Far");
}

} // namespace
