/*
 * Checks ReflectionTexture and RefractionTexture, grouping nodes that can be used as a texture and
 * hold a scene of their own. The first tests compare field tables, defaults and update keywords
 * for both. The SubSceneBinding fixture then places a reflection texture in the world through an
 * appearance and a shape, and binds nodes among the texture's children. Backgrounds and fogs must
 * land on the texture's own stacks and show in its fields, while navigation goes to the world. The
 * last tests cover refused nodes, teardown and the root's list of scene nodes.
 */
#include "AppearanceTestEnv.h"

#include "core/abstract/StackHandler.h"
#include "core/fields/FieldCodes.h"
#include "core/fields/SF.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/nodefields/SFGenericNode.h"
#include "core/nodetable/FieldData.h"
#include "core/scene/SceneBase.h"
#include "nodes/appearance/ReflectionTexture.h"
#include "nodes/appearance/RefractionTexture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace core::appearance_test {
namespace {

namespace F = FieldCode;
constexpr int kIn = AccessCode::InputOnly;
constexpr int kInit = AccessCode::InitializeOnly;
constexpr int kInOut = AccessCode::InputOutput;

struct Entry {
    const char* name;
    int type;
    int access;
};

// The six fields both textures begin with. Callers append their own entries after these, so the
// order here fixes indices 0 to 5.
std::vector<Entry> GroupEntries() {
    return {{"addChildren", F::MFNode, kIn},   {"removeChildren", F::MFNode, kIn},
            {"children", F::MFNode, kInOut},   {"metadata", F::SFNode, kInOut},
            {"pixelSize", F::SFInt32, kInOut}, {"samples", F::SFInt32, kInOut}};
}

// A failed ASSERT leaves this helper but not the calling test, so the checks after the call still
// run. The count has to match before the loop, which reads both tables by the same index.
void ExpectTable(const NodeBase& node, const std::vector<Entry>& expected) {
    const NodeData* data = node.GetNodeData();
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->GetEntryCount(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const FieldData* entry = data->GetEntry(static_cast<uint16_t>(i));
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(entry->GetName(), expected[i].name);
        EXPECT_EQ(entry->GetTypeCode(), expected[i].type);
        EXPECT_EQ(entry->GetAccessCode(), expected[i].access);
    }
}

TEST(SubSceneTexturesTest, TablesDefaultsAndTypeCodes) {
    AppearanceTestEnv env;
    SPtr<ReflectionTexture> reflection = env.Make<ReflectionTexture>("ReflectionTexture");
    ASSERT_TRUE(reflection);
    EXPECT_EQ(reflection->GetNodeType(), 170);
    std::vector<Entry> entries = GroupEntries();
    // These entries take indices 6 to 11, following the shared ones.
    entries.insert(entries.end(), {{"reflectionNormal", F::SFVec3f, kInOut},
                                   {"reflectionPoint", F::SFVec3f, kInOut},
                                   {"background", F::SFNode, kInOut},
                                   {"fog", F::SFNode, kInOut},
                                   {"update", F::SFString, kInOut},
                                   {"textureProperties", F::MFNode, kInit}});
    ExpectTable(*reflection, entries);
    EXPECT_EQ(reflection->pixelSize.GetValue(), -1);
    EXPECT_EQ(reflection->samples.GetValue(), 0);
    EXPECT_EQ(reflection->reflectionNormal.GetValue(), Vec3<float>(0, 1, 0));
    EXPECT_EQ(reflection->reflectionPoint.GetValue(), Vec3<float>(0, 0, 0));
    EXPECT_EQ(reflection->update.GetValue(), "ALWAYS");
    EXPECT_EQ(reflection->GetUpdateMode(), ReflectionTexture::UpdateAlways);

    SPtr<RefractionTexture> refraction = env.Make<RefractionTexture>("RefractionTexture");
    ASSERT_TRUE(refraction);
    EXPECT_EQ(refraction->GetNodeType(), 171);
    // Starts again from the shared entries; otherwise the reflection fields would remain in the
    // expected table.
    entries = GroupEntries();
    entries.insert(entries.end(), {{"background", F::SFNode, kInOut},
                                   {"fog", F::SFNode, kInOut},
                                   {"update", F::SFString, kInOut},
                                   {"textureProperties", F::MFNode, kInit},
                                   {"mapToSingleObject", F::SFBool, kInOut}});
    ExpectTable(*refraction, entries);
    EXPECT_TRUE(refraction->mapToSingleObject.GetValue());

    // Grouping codes only, not the texture code; texture fields still take them by type number.
    SPtr<NodeBase> appearance = env.Make("Appearance");
    // The casts give both pointers one type, which the braced list needs for the loop.
    for (NodeBase* node :
         {static_cast<NodeBase*>(reflection.Get()), static_cast<NodeBase*>(refraction.Get())}) {
        std::vector<int> types;
        node->GetTypes(types);
        EXPECT_EQ(types, (std::vector<int>{4, 33, 6, 21}));
        // Code 55 is denied here, and yet the texture field below accepts the same node.
        EXPECT_FALSE(node->IsOfType(55));
        SFGenericNode value(nullptr);
        value.AssignNode(node);
        env.Set(*appearance, "texture", value);
        EXPECT_EQ(static_cast<SFGenericNode*>(env.Get(*appearance, "texture"))->GetNode(), node);
        // The inner scene names the node itself as its owner; it is not the world the node was
        // made in.
        EXPECT_EQ(node->GetScene()->GetOwnerNode(), node);
        EXPECT_TRUE(node->GetScene()->IsNavigable());
        EXPECT_EQ(node->GetScene()->GetBoundViewpoint(), nullptr);
    }
    EXPECT_NE(reflection->GetAvatar(), nullptr);
    // Node and inner scene have to give out the same avatar object, not two equal ones.
    EXPECT_EQ(reflection->GetScene()->GetAvatar(), reflection->GetAvatar());
}

// Tries ReflectionTexture first and takes anything else to be a RefractionTexture without a check,
// so pass just these two types.
int UpdateModeOf(const NodeBase& node) {
    if (const auto* reflection = dynamic_cast<const ReflectionTexture*>(&node))
        return reflection->GetUpdateMode();
    return static_cast<const RefractionTexture&>(node).GetUpdateMode();
}

// Has the same precondition as UpdateModeOf. The return in the first branch ends the function, so
// the cast below is not reached for a ReflectionTexture.
void FinishNextFrame(NodeBase& node) {
    if (auto* reflection = dynamic_cast<ReflectionTexture*>(&node))
        return reflection->FinishNextFrameUpdate();
    static_cast<RefractionTexture&>(node).FinishNextFrameUpdate();
}

TEST(SubSceneTexturesTest, UpdateKeywordsAreExactAndNextFrameFallsBackToNone) {
    struct Row {
        const char* text;
        int mode;
        bool logged;
    };
    // The order matters: the unknown words come after NEXT_FRAME_ONLY and expect 1, the mode in
    // force by then. It also leaves the node in mode 1, which the check after the loop starts
    // from.
    const std::vector<Row> rows = {
        {"NONE", 0, false},  {"ALWAYS", 2, false}, {"NEXT_FRAME_ONLY", 1, false},
        {"Always", 1, true}, {"none", 1, true},    {"", 1, true},
    };
    AppearanceTestEnv env;
    for (const char* name : {"ReflectionTexture", "RefractionTexture"}) {
        SPtr<NodeBase> node = env.Make(name);
        // Reads the mode from the node at each call, so the same expression serves before and
        // after a change.
        auto mode = [&] { return UpdateModeOf(*node); };
        env.TakeLog();
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(name) + " " + row.text);
            SF<std::string> text{std::string(row.text)};
            env.Set(*node, "update", text);
            EXPECT_EQ(mode(), row.mode);
            // Even an unknown word stays in the field as text; the parsed mode is kept separately.
            EXPECT_TRUE(env.Get(*node, "update")->Equals(text));
            // Emptied for each row, so a warning cannot be mistaken for one from a later row.
            const std::string log = env.TakeLog();
            if (row.logged)
                EXPECT_NE(log.find(std::string(name) + ": Unknown update type: " + row.text),
                          std::string::npos)
                    << log;
            else
                EXPECT_EQ(log, "");
        }

        // The renderer's one drawing of a next-frame update turns it off, with an event.
        EventLog events;
        // Watching begins after the keyword rows, whose deliveries would otherwise add events of
        // their own.
        events.Watch(*env.Get(*node, "update"), "update");
        FinishNextFrame(*node);
        // Mode and text change together: the mode drops from 1 to 0 and the field now reads NONE.
        EXPECT_EQ(mode(), 0);
        EXPECT_TRUE(env.Get(*node, "update")->Equals(SF<std::string>(std::string("NONE"))));
        EXPECT_EQ(events.Take(), std::vector<std::string>{"update"});

        // A clone carries the parsed mode, which copying the field alone would not.
        SF<std::string> once{std::string("NEXT_FRAME_ONLY")};
        env.Set(*node, "update", once);
        SPtr<NodeBase> copy(node->Clone(nullptr, nullptr));
        EXPECT_EQ(UpdateModeOf(*copy), 1);
        // The clone gets an inner scene of its own, so the two nodes do not share one.
        EXPECT_NE(copy->GetScene(), node->GetScene());
    }
}

// A world with a shape whose appearance holds a reflection texture; bindables go into the
// texture's children.
struct SubSceneBinding : ::testing::Test {
    // Builds the chain from the inside out: texture into appearance, appearance into shape, shape
    // into the world's children. The one field value is reused, which is fine because the
    // appearance holds the texture by then. When the constructor ends, the chain and the texture
    // member keep everything alive.
    SubSceneBinding() {
        texture = env.Make<ReflectionTexture>("ReflectionTexture");
        SPtr<NodeBase> shape = env.Make("Shape");
        SPtr<NodeBase> appearance = env.Make("Appearance");
        SFGenericNode value(nullptr);
        value.AssignNode(texture.Get());
        env.Set(*appearance, "texture", value);
        value.AssignNode(appearance.Get());
        env.Set(*shape, "appearance", value);
        env.root->GetChildren().AddNode(shape.Get());
    }

    // Adds directly to the children field. The returned pointer keeps the node alive after a test
    // has removed it from there.
    SPtr<NodeBase> AddChild(const char* name) {
        SPtr<NodeBase> node = env.Make(name);
        texture->GetChildrenField().AddNode(node.Get());
        return node;
    }

    // Binding goes through the set_bind field, as an event would do it, and not through a direct
    // call on a stack.
    static void Bind(NodeBase& node, bool on) {
        SF<bool> value(on);
        AppearanceTestEnv::Set(node, "set_bind", value);
    }

    // Returns a borrowed pointer, null when the field is empty.
    NodeBase* Held(const char* field) {
        return static_cast<SFGenericNode*>(env.Get(*texture, field))->GetNode();
    }

    // Outlives the scene, whose teardown still sends events.
    EventLog events;
    // Members are destroyed in reverse order: the texture pointer, then the environment with its
    // root, then the event log. Moving the log below this line would destroy it too early.
    AppearanceTestEnv env;
    SPtr<ReflectionTexture> texture;
};

TEST_F(SubSceneBinding, BackgroundsAndFogsBindInsideAndShowInTheirFields) {
    struct Row {
        const char* type;
        const char* field;
        StackHandler::Stack stack;
    };
    events.Watch(*env.Get(*texture, "background"), "background");
    events.Watch(*env.Get(*texture, "fog"), "fog");
    // Both background types share one stack and one field, so the second row repeats the first
    // with another node type.
    for (const Row& row : {Row{"Background", "background", StackHandler::Backgrounds},
                           Row{"TextureBackground", "background", StackHandler::Backgrounds},
                           Row{"Fog", "fog", StackHandler::Fogs}}) {
        SCOPED_TRACE(row.type);
        // These pointers keep both nodes alive when they are taken out of the children below.
        SPtr<NodeBase> first = AddChild(row.type);
        SPtr<NodeBase> second = AddChild(row.type);

        Bind(*first, true);
        EXPECT_EQ(Held(row.field), first.Get());
        EXPECT_EQ(texture->GetStackHandler().GetTop(row.stack), first.Get());
        EXPECT_TRUE(env.Get(*first, "isBound")->Equals(SF<bool>(true)));
        // The world's own stack must stay empty; otherwise a background meant for the reflection
        // would also appear in the main scene.
        EXPECT_EQ(env.root->GetStackHandler().GetTop(row.stack), nullptr);
        EXPECT_EQ(events.Take(), std::vector<std::string>{row.field});

        Bind(*second, true);
        EXPECT_EQ(Held(row.field), second.Get());
        // Replacing the first node by the second is announced once, not as an emptying followed by
        // a filling.
        EXPECT_EQ(events.Take(), std::vector<std::string>{row.field});

        // Leaving the children unbinds: the field shows the next one, then nothing, silently.
        texture->GetChildrenField().RemoveNode(second.Get());
        EXPECT_EQ(Held(row.field), first.Get());
        EXPECT_EQ(events.Take(), std::vector<std::string>{row.field});
        Bind(*first, false);
        EXPECT_EQ(Held(row.field), nullptr);
        EXPECT_EQ(texture->GetStackHandler().GetTop(row.stack), nullptr);
        EXPECT_TRUE(events.Take().empty());
        EXPECT_EQ(env.root->GetStackHandler().GetTop(row.stack), nullptr);
        // Both nodes are unbound by now, so clearing sends nothing that the next row would count.
        texture->GetChildrenField().Clear();
    }
}

TEST_F(SubSceneBinding, NavigationGoesToTheWorldAndViewpointsAreListedNowhere) {
    SPtr<NodeBase> info = AddChild("NavigationInfo");
    Bind(*info, true);
    // Unlike a background, this node goes to the world's stack although it is a child of the
    // texture.
    EXPECT_EQ(env.root->GetStackHandler().GetTop(StackHandler::NavigationInfos), info.Get());

    SPtr<NodeBase> viewpoint = AddChild("Viewpoint");
    EXPECT_TRUE(env.root->GetViewpoints().empty());
    // A viewpoint among the children is offered neither by the world nor by the inner scene.
    EXPECT_TRUE(texture->GetScene()->GetViewpoints().empty());
}

TEST_F(SubSceneBinding, TheShapeThatUsesTheTextureCannotBeInItsScene) {
    // Takes the shape that the fixture put into the world, the one whose appearance holds this
    // texture.
    SPtr<NodeBase> shape(env.root->GetChildren().GetNode(0));
    texture->GetChildrenField().Clear();
    env.TakeLog();
    MFGenericNode list(nullptr);
    list.AddNode(shape.Get());
    // Accepting the list would close a loop: shape, appearance, texture and back to the shape. The
    // node is left out and something is logged.
    env.Set(*texture, "children", list);
    EXPECT_EQ(texture->GetChildrenField().GetCount(), 0u);
    EXPECT_NE(env.TakeLog(), "");
}

TEST_F(SubSceneBinding, ATextureGoingAwayLeavesItsBoundNodesIntact) {
    SPtr<NodeBase> background = AddChild("Background");
    SPtr<NodeBase> fog = AddChild("Fog");
    Bind(*background, true);
    Bind(*fog, true);
    ASSERT_EQ(Held("background"), background.Get());
    env.root->GetChildren().Clear();
    // Clearing the world released the shape and the appearance, so this pointer is what still held
    // the texture. It goes away while both nodes are bound, and the local pointers keep them
    // alive.
    texture = nullptr;
    // Binding again after the owner is gone reaches no stale stack: a free node goes to the world.
    Bind(*background, false);
    Bind(*background, true);
    EXPECT_EQ(env.root->GetStackHandler().GetTop(StackHandler::Backgrounds), background.Get());
}

TEST_F(SubSceneBinding, TheFieldsRefuseNodesOfOtherKinds) {
    SPtr<NodeBase> fog = env.Make("Fog");
    SFGenericNode value(nullptr);
    // A fog may be bound inside the texture, but it belongs to another field, so the background
    // field refuses it.
    value.AssignNode(fog.Get());
    env.Set(*texture, "background", value);
    EXPECT_EQ(Held("background"), nullptr);
    EXPECT_NE(env.TakeLog().find("not allowed"), std::string::npos);

    SPtr<NodeBase> material = env.Make("Material");
    MFGenericNode list(nullptr);
    list.AddNode(material.Get());
    // For a list field, the refused node is left out and the list ends up empty.
    env.Set(*texture, "textureProperties", list);
    EXPECT_EQ(texture->textureProperties.GetCount(), 0u);
}

TEST(SubSceneTexturesTest, TheSceneRootListsTheNodeForItsLife) {
    AppearanceTestEnv env;
    // The root may already list nodes from the environment, so the checks are relative to this
    // count.
    const size_t before = env.root->GetSceneNodes().size();
    {
        // The inner block ends the node's life before the last size check; the new node was
        // appended at the end of the list and must be gone from it again.
        SPtr<NodeBase> node = env.Make("RefractionTexture");
        EXPECT_EQ(env.root->GetSceneNodes().size(), before + 1);
        EXPECT_EQ(env.root->GetSceneNodes().back(), node.Get());
    }
    EXPECT_EQ(env.root->GetSceneNodes().size(), before);

    SPtr<RefractionTexture> node = env.Make<RefractionTexture>("RefractionTexture");
    env.TakeLog();
    node->ReportUsedIn2DScene();
    // The second call is there to show that the message is given once per node.
    node->ReportUsedIn2DScene();
    const std::string log = env.TakeLog();
    const std::string message = "RefractionTexture used in a 2D scene.";
    EXPECT_NE(log.find(message), std::string::npos);
    // First and last occurrence coincide when the text appears once. They would also be equal if
    // it were absent, so the check before this one is needed.
    EXPECT_EQ(log.find(message), log.rfind(message));
}

} // namespace
} // namespace core::appearance_test
