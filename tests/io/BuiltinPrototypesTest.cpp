// HAnim node types become instances of declarations the system reads once into the scene manager's
// prototype library.
#include "io/x3d/X3DTestEnv.h"

#include "core/fields/SF.h"
#include "core/names/ProtoList.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/proto/Proto.h"
#include "core/proto/ProtoDefinition.h"
#include "core/scene/SceneManagerBase.h"
#include "io/BuiltinPrototypes.h"

#include <gtest/gtest.h>

namespace iotest {
namespace {

class LibraryManager : public core::SceneManagerBase {
public:
    using SceneManagerBase::SceneManagerBase;
    void ActivateViewpoint(core::AvatarBase*, core::ViewpointBase*, core::ViewpointBase*) override {}
    void RebindViewpoint(core::AvatarBase*, core::ViewpointBase*) override {}
    void ApplyNavigationInfo(core::AvatarBase*, core::NavigationInfoBase*,
                             core::NavigationInfoBase*) override {}
    void StraightenView(core::AvatarBase*) override {}
    void ResetView(core::AvatarBase*) override {}
    void MoveAvatar(core::AvatarBase*, const core::Vec3<float>&, const core::NavigationRotation&) override {}
};

struct BuiltinPrototypesTest : ::testing::Test {
    BuiltinPrototypesTest() {
        env.registry.SetSceneManager(&manager);
        env.EnableContentMessages();
    }
    ~BuiltinPrototypesTest() override { env.registry.SetSceneManager(nullptr); }

    bool LoadVrml(const std::string& body, const std::string& name = "world.wrl") {
        env.world = new core::RootNode(&env.registry, nullptr);
        return env.LoadWorld(name, "#VRML V2.0 utf8\n" + body);
    }
    size_t LibraryDeclarations() {
        return manager.GetPrototypesRoot()->GetNamespace(false)->GetProtoList().GetDeclarations().size();
    }
    static core::MFGenericNode* Children(core::NodeBase* node, const char* name = "children") {
        return dynamic_cast<core::MFGenericNode*>(X3DTestEnv::Field(node, name));
    }
    static core::Proto* AsInstance(core::NodeBase* node) {
        return node && node->GetNodeType() == core::NodeTypeProto ? static_cast<core::Proto*>(node) : nullptr;
    }
    static std::string StringField(core::NodeBase* node, const char* name) {
        auto* field = dynamic_cast<core::SF<std::string>*>(X3DTestEnv::Field(node, name));
        return field ? field->GetValue() : "<none>";
    }

    X3DTestEnv env;
    LibraryManager manager{&env.registry};
};

TEST_F(BuiltinPrototypesTest, HumanoidInVrmlShowsItsSkeletonInTheSecondGroup) {
    ASSERT_TRUE(LoadVrml("HAnimHumanoid {\n"
                         "  version \"2.0\"\n"
                         "  skeleton [ HAnimJoint { name \"root\" children [ Shape { } ] } ]\n"
                         "}\n"))
        << env.registry.GetLogText();
    core::Proto* humanoid = AsInstance(env.Top(0));
    ASSERT_NE(humanoid, nullptr) << env.registry.GetLogText();
    EXPECT_EQ(humanoid->GetProtoDefinition()->GetName(), "HAnimHumanoid");
    EXPECT_EQ(StringField(humanoid, "version"), "2.0");
    EXPECT_EQ(StringField(humanoid, "name"), "");

    core::NodeBase* transform = humanoid->GetFirstBodyNode();
    ASSERT_NE(transform, nullptr);
    core::MFGenericNode* groups = Children(transform);
    ASSERT_NE(groups, nullptr);
    ASSERT_EQ(groups->GetCount(), 3u);
    EXPECT_EQ(Children(groups->GetNode(0))->GetCount(), 0u);
    ASSERT_EQ(Children(groups->GetNode(1))->GetCount(), 1u);
    core::Proto* joint = AsInstance(Children(groups->GetNode(1))->GetNode(0));
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(StringField(joint, "name"), "root");
    EXPECT_EQ(Children(joint->GetFirstBodyNode())->GetCount(), 1u);
    EXPECT_EQ(LibraryDeclarations(), 5u);
}

TEST_F(BuiltinPrototypesTest, JointElementInX3DIsPlacedLikeItsBody) {
    ASSERT_TRUE(env.LoadScene("<Transform DEF='T'>\n"
                              "  <HAnimJoint DEF='J' name='hip' center='1 2 3'>\n"
                              "    <HAnimSegment name='pelvis'/>\n"
                              "    <HAnimDisplacer name='bulge' weight='0.5' containerField='displacers'/>\n"
                              "    <HAnimDisplacer name='lost'/>\n"
                              "  </HAnimJoint>\n"
                              "</Transform>\n"
                              "<HAnimHumanoid DEF='H'><HAnimJoint USE='J' containerField='skeleton'/>"
                              "</HAnimHumanoid>\n"
                              "<HAnimDisplacer name='top'/>\n"))
        << env.registry.GetLogText();
    core::MFGenericNode* outer = Children(env.Def("T"));
    ASSERT_EQ(outer->GetCount(), 1u);
    core::Proto* joint = AsInstance(outer->GetNode(0));
    ASSERT_NE(joint, nullptr) << env.registry.GetLogText();
    EXPECT_EQ(env.Def("J"), joint);
    EXPECT_EQ(StringField(joint, "name"), "hip");
    auto* center = dynamic_cast<core::SF<core::Vec3<float>>*>(X3DTestEnv::Field(joint, "center"));
    ASSERT_NE(center, nullptr);
    EXPECT_EQ(center->GetValue(), core::Vec3<float>(1, 2, 3));
    ASSERT_EQ(Children(joint)->GetCount(), 1u);
    EXPECT_EQ(StringField(Children(joint)->GetNode(0), "name"), "pelvis");
    // A displacer has no body to be placed by: it goes where containerField or its parent puts it.
    core::MFGenericNode* displacers = Children(joint, "displacers");
    ASSERT_EQ(displacers->GetCount(), 1u);
    EXPECT_EQ(StringField(displacers->GetNode(0), "name"), "bulge");

    core::MFGenericNode* skeleton = Children(env.Def("H"), "skeleton");
    ASSERT_NE(skeleton, nullptr);
    ASSERT_EQ(skeleton->GetCount(), 1u);
    EXPECT_EQ(skeleton->GetNode(0), joint);
    ASSERT_EQ(env.TopCount(), 3u);
    EXPECT_EQ(StringField(env.Top(2), "name"), "top");
}

TEST_F(BuiltinPrototypesTest, OnlyTheExactNamesAreBuiltIn) {
    for (const char* name : {"hanimjoint", "HAnimJoints", "HAnimJoin", "HANIMSITE", "Humanoid"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(core::BuiltinPrototypes::Find(name, &manager), nullptr);
        ASSERT_TRUE(LoadVrml(std::string(name) + " { }\nGroup { }\n"));
        EXPECT_NE(env.registry.GetLogText().find(std::string("Parsed unknown node ") + name),
                  std::string::npos);
        ASSERT_EQ(env.TopCount(), 1u);
        EXPECT_EQ(LibraryDeclarations(), 0u);
    }
}

TEST_F(BuiltinPrototypesTest, ADeclarationInScopeComesFirst) {
    ASSERT_TRUE(LoadVrml("PROTO HAnimJoint [ field SFFloat mine 7 ] { Group { } }\nHAnimJoint { }\n"));
    core::Proto* joint = AsInstance(env.Top(0));
    ASSERT_NE(joint, nullptr);
    EXPECT_NE(joint->GetFieldIndex("mine"), core::kNoFieldIndex);
    EXPECT_EQ(LibraryDeclarations(), 0u);
}

TEST_F(BuiltinPrototypesTest, WorldsShareOneLibraryReadOnce) {
    ASSERT_TRUE(LoadVrml("HAnimSite { }\n", "one.wrl"));
    core::ProtoDefinition* first = AsInstance(env.Top(0))->GetProtoDefinition();
    core::SPtr<core::RootNode> kept = env.world;
    ASSERT_TRUE(env.LoadScene("<HAnimSite/>"));
    EXPECT_EQ(AsInstance(env.Top(0))->GetProtoDefinition(), first);
    EXPECT_EQ(core::BuiltinPrototypes::Find("HAnimSite", &manager), first);
    EXPECT_EQ(LibraryDeclarations(), 5u);
    // Each declaration has every interface member the text lists, and the displacer alone has no body.
    const struct {
        const char* name;
        size_t members;
        bool body;
    } expected[] = {{"HAnimDisplacer", 5, false},
                    {"HAnimHumanoid", 19, true},
                    {"HAnimJoint", 19, true},
                    {"HAnimSegment", 12, true},
                    {"HAnimSite", 12, true}};
    const auto& declarations =
        manager.GetPrototypesRoot()->GetNamespace(false)->GetProtoList().GetDeclarations();
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(declarations[i]->GetName(), expected[i].name);
        EXPECT_EQ(declarations[i]->GetFieldCount(), expected[i].members);
        EXPECT_EQ(declarations[i]->GetBody().GetCount() > 0, expected[i].body);
    }
}

TEST_F(BuiltinPrototypesTest, WithoutASceneManagerTheNamesAreUnknown) {
    env.registry.SetSceneManager(nullptr);
    ASSERT_TRUE(LoadVrml("HAnimJoint { }\n"));
    EXPECT_EQ(env.TopCount(), 0u);
    EXPECT_NE(env.registry.GetLogText().find("Parsed unknown node HAnimJoint"), std::string::npos);
}

} // namespace
} // namespace iotest
