/*
 * Checks the field tables, defaults and input handlers of the three cube map texture nodes. Nodes
 * are made by name through the fixture's environment, and events sent with Set must reach both the
 * stored field and the state derived from it: the update mode, the name set, or the render cache's
 * needsUpdate flag. An EventLog counts what a field sends on, and the environment's log shows what
 * was reported.
 */
#include "AppearanceTestEnv.h"

#include "core/fields/FieldCodes.h"
#include "core/fields/MFString.h"
#include "core/fields/SF.h"
#include "core/nodefields/SFGenericNode.h"
#include "nodes/appearance/ComposedCubeMapTexture.h"
#include "nodes/appearance/GeneratedCubeMapTexture.h"
#include "nodes/appearance/ImageCubeMapTexture.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace core::appearance_test {
namespace {

// The test framework builds a new fixture for each test, so nodes, registry state and log lines do
// not carry over from one test to the next.
struct CubeMapTexturesTest : ::testing::Test {
    AppearanceTestEnv env;
};

// Turns a field table into "name:type:access" strings in table order. Comparing the whole vector
// therefore checks order and count as well, and a mismatch prints readable names.
std::vector<std::string> Describe(const NodeData& data) {
    std::vector<std::string> fields;
    for (const FieldData* entry : data.GetEntries())
        fields.push_back(entry->GetName() + ":" + std::to_string(entry->GetTypeCode()) + ":" +
                         std::to_string(entry->GetAccessCode()));
    return fields;
}

TEST_F(CubeMapTexturesTest, FieldTablesAndDefaults) {
    namespace C = FieldCode;
    // The access suffixes carry their own leading colon, so that f below produces the same
    // three-part form as Describe.
    const std::string in = ":" + std::to_string(AccessCode::InputOutput);
    const std::string init = ":" + std::to_string(AccessCode::InitializeOnly);
    const std::string out = ":" + std::to_string(AccessCode::OutputOnly);
    auto f = [](const char* name, int type, const std::string& access) {
        return std::string(name) + ":" + std::to_string(type) + access;
    };
    struct Case {
        const char* name;
        std::vector<std::string> fields;
    };
    const Case cases[] = {
        {"ImageCubeMapTexture",
         {f("url", C::MFURL, in), f("metadata", C::SFNode, in), f("textureProperties", C::SFNode, init),
          f("resolution_changed", C::SFVec2f, out)}},
        {"ComposedCubeMapTexture",
         {f("back", C::SFNode, in), f("bottom", C::SFNode, in), f("front", C::SFNode, in),
          f("left", C::SFNode, in), f("right", C::SFNode, in), f("top", C::SFNode, in),
          f("metadata", C::SFNode, in), f("textureProperties", C::SFNode, init)}},
        {"GeneratedCubeMapTexture",
         {f("size", C::SFInt32, in), f("update", C::SFString, in), f("metadata", C::SFNode, in),
          f("textureProperties", C::SFNode, init), f("excludeInclude", C::MFString, in),
          f("exclude", C::SFBool, in)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SPtr<NodeBase> node = env.Make(c.name);
        ASSERT_TRUE(node);
        EXPECT_EQ(Describe(*node->GetNodeData()), c.fields);
        EXPECT_TRUE(node->IsOfType(55) && node->IsOfType(14) && node->IsOfType(33));
    }

    // Made again through the typed Make, because the checks below read public members that
    // NodeBase does not have.
    SPtr<GeneratedCubeMapTexture> generated = env.Make<GeneratedCubeMapTexture>("GeneratedCubeMapTexture");
    EXPECT_EQ(generated->size.GetValue(), 128);
    EXPECT_EQ(generated->update.GetValue(), "ALWAYS");
    // The mode agrees with the default text although no update event has been sent yet.
    EXPECT_EQ(generated->GetUpdateMode(), GeneratedCubeMapTexture::UpdateAlways);
    EXPECT_TRUE(generated->exclude.GetValue());
    SPtr<ImageCubeMapTexture> image = env.Make<ImageCubeMapTexture>("ImageCubeMapTexture");
    // Nothing has been loaded at this point, and (-1, -1) is the value the field holds until then.
    EXPECT_EQ(image->resolution_changed.GetValue(), Vec2<float>(-1, -1));
    EXPECT_TRUE(image->IsOfType(62));
}

TEST_F(CubeMapTexturesTest, UpdateKeywordsSetTheModeAndOtherTextIsReported) {
    SPtr<GeneratedCubeMapTexture> node = env.Make<GeneratedCubeMapTexture>("GeneratedCubeMapTexture");
    EventLog events;
    events.Watch(node->update, "update");
    // Empties the log, so the search at the end of the test sees only messages from the events
    // sent below.
    env.TakeLog();

    SF<std::string> value(std::string("NEXT_FRAME_ONLY"));
    env.Set(*node, "update", value);
    EXPECT_EQ(node->GetUpdateMode(), GeneratedCubeMapTexture::UpdateNextFrameOnly);
    EXPECT_EQ(events.Take().size(), 1u);
    // After the one drawing the field reads NONE and has sent it once.
    node->FinishNextFrameUpdate();
    EXPECT_EQ(node->GetUpdateMode(), GeneratedCubeMapTexture::UpdateNone);
    EXPECT_EQ(node->update.GetValue(), "NONE");
    EXPECT_EQ(events.Take().size(), 1u);
    // The mode is already UpdateNone, so a second call must change nothing and send nothing.
    node->FinishNextFrameUpdate();
    EXPECT_TRUE(events.Take().empty());

    // Keywords are matched by case: "always" is not "ALWAYS". The text is still stored as it was
    // given, but it selects no mode and is reported.
    value.SetValueAndNotify("always");
    env.Set(*node, "update", value);
    EXPECT_EQ(node->update.GetValue(), "always");
    EXPECT_EQ(node->GetUpdateMode(), GeneratedCubeMapTexture::UpdateNone);
    EXPECT_NE(env.TakeLog().find("GeneratedCubeMapTexture: Unknown update type: always"), std::string::npos);
}

TEST_F(CubeMapTexturesTest, NameSetFollowsExcludeIncludeAndClonesKeepTheirState) {
    SPtr<GeneratedCubeMapTexture> node = env.Make<GeneratedCubeMapTexture>("GeneratedCubeMapTexture");
    // The repeated "b" collapses in the derived set, leaving {a, b} from three entries.
    MFString names(std::vector<std::string>{"b", "a", "b"});
    env.Set(*node, "excludeInclude", names);
    EXPECT_EQ(node->GetNameSet(), (std::set<std::string>{"a", "b"}));
    SF<std::string> none(std::string("NONE"));
    // Moves the mode away from its default of ALWAYS; otherwise a clone that had merely been
    // constructed afresh would pass the check as well.
    env.Set(*node, "update", none);
    // Gives the source a cache, so the null found in the copy shows that Clone leaves the cache
    // behind.
    node->SetRenderCache(std::make_unique<GeneratedCubeMapTextureRenderCache>());

    SPtr<GeneratedCubeMapTexture> copy(static_cast<GeneratedCubeMapTexture*>(node->Clone(nullptr, nullptr)));
    EXPECT_EQ(copy->GetNameSet(), node->GetNameSet());
    EXPECT_EQ(copy->GetUpdateMode(), GeneratedCubeMapTexture::UpdateNone);
    EXPECT_EQ(copy->GetRenderCache(), nullptr);

    MFString empty;
    // An empty list has to clear the set, which shows that the set is rebuilt on each event and
    // not added to.
    env.Set(*node, "excludeInclude", empty);
    EXPECT_TRUE(node->GetNameSet().empty());
}

TEST_F(CubeMapTexturesTest, NewUrlReloadsAnExistingCache) {
    SPtr<ImageCubeMapTexture> node = env.Make<ImageCubeMapTexture>("ImageCubeMapTexture");
    EventLog events;
    events.Watch(node->url, "url");
    node->SetRenderCache(std::make_unique<ImageCubeMapTextureRenderCache>());
    // Cleared by hand, so that a true value afterwards can only come from the url event.
    node->GetRenderCache()->needsUpdate = false;

    MFString strings(std::string("sky.dds"));
    // The event carries plain strings while the field is an MFURL, so the handler has to turn each
    // string into a url entry.
    env.Set(*node, "url", strings);
    EXPECT_EQ(node->url.GetCount(), 1u);
    EXPECT_EQ(events.Take(), std::vector<std::string>{"url"});
    EXPECT_TRUE(node->GetRenderCache()->needsUpdate);
}

TEST_F(CubeMapTexturesTest, NodeFieldsTakeTheirCategoriesOnly) {
    SPtr<ComposedCubeMapTexture> node = env.Make<ComposedCubeMapTexture>("ComposedCubeMapTexture");
    SPtr<NodeBase> face = env.Make("ComposedCubeMapTexture");
    SPtr<NodeBase> material = env.Make("Material");

    SFGenericNode value(nullptr);
    value.SetNode(face.Get());
    // A composed cube map is itself accepted as a face, so the same node type can serve as both
    // owner and value here.
    env.Set(*node, "left", value);
    EXPECT_EQ(node->left.GetNode(), face.Get());

    value.SetNode(material.Get());
    // The same carrier field now holds a Material. Nothing was stored in right before, so a
    // refusal leaves it null.
    env.Set(*node, "right", value);
    EXPECT_EQ(node->right.GetNode(), nullptr);

    // initializeOnly, yet a delivered TextureProperties-category node would replace it; a wrong one does not.
    env.Set(*node, "textureProperties", value);
    // The carrier still holds the Material from the step above.
    EXPECT_EQ(node->textureProperties.GetNode(), nullptr);
}

} // namespace
} // namespace core::appearance_test
