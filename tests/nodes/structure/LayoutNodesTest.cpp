/*
 * Checks how Layout turns its keyword and number lists into codes and pairs, how LayoutGroup,
 * ScreenGroup and LayoutLayer treat bounds, children and viewpoints, and what ScreenFontStyle
 * tells its holder. Layout values arrive in three ways: sent to a handler with Set, carried over
 * by Clone, or written in place and picked up by Validate. Unknown words are reported in the log,
 * which the tests empty with TakeLog before the step they want to observe.
 */
#include "BoxChild.h"
#include "ViewpointLayerTestEnv.h"

#include "core/fields/MF.h"
#include "core/fields/MFString.h"
#include "core/fields/SF.h"
#include "core/nodefields/SFGenericNode.h"
#include "core/scene/SceneBase.h"
#include "nodes/structure/LayerSet.h"
#include "nodes/structure/Layout.h"
#include "nodes/structure/LayoutGroup.h"
#include "nodes/structure/LayoutLayer.h"
#include "nodes/structure/SceneWalkChildren.h"
#include "nodes/structure/ScreenFontStyle.h"
#include "nodes/structure/ScreenGroup.h"
#include "nodes/structure/Viewpoint.h"
#include "nodes/structure/Viewport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

using namespace core;
using namespace core::layout_test;
using namespace core::viewpoint_layer_test;

namespace {

using ::testing::HasSubstr;
using Strings = std::vector<std::string>;

TEST(LayoutTest, KeywordsDecodeWithFallbacksAndMessages) {
    using Codes = std::array<int, 2>;
    struct Row {
        const char* field;
        Strings value;
        Codes codes;
        const char* message;
    };
    // Codes follow from the word and its position: LEFT 0, RIGHT 2 across; BOTTOM 0, TOP 2 up;
    // FRACTION 1, PIXEL 2 for units; FRACTION 1, STRETCH 2, PIXEL 3 for scale modes. A missing or
    // unknown word falls back to 1 for align and 0 for the others, so {"PIXEL"} as sizeUnits gives
    // {2, 0} and does not repeat the first word. Words are case-sensitive, and a third one is
    // ignored without a message.
    const std::vector<Row> rows = {
        {"align", {"RIGHT", "TOP"}, {2, 2}, nullptr},
        {"align", {"RIGHT"}, {2, 1}, nullptr},
        {"align", {"LEFT", "BOTTOM", "EXTRA"}, {0, 0}, nullptr},
        {"align", {}, {1, 1}, nullptr},
        {"align", {"right", "TOP"}, {1, 2}, "Layout - Unknown alignment: right"},
        // Vertical words are not horizontal ones.
        {"align", {"CENTER", "LEFT"}, {1, 1}, "Layout - Unknown alignment: LEFT"},
        {"sizeUnits", {"PIXEL"}, {2, 0}, nullptr},
        {"sizeUnits", {"PIXELS"}, {0, 0}, "Layout - Unknown unit: PIXELS"},
        {"offsetUnits", {"FRACTION", "PIXEL"}, {1, 2}, nullptr},
        {"offsetUnits", {"WORLD", "world"}, {0, 0}, "Layout - Unknown unit: world"},
        {"scaleMode", {"STRETCH", "PIXEL"}, {2, 3}, nullptr},
        {"scaleMode", {}, {0, 0}, nullptr},
        {"scaleMode", {"FRACTION", "FIT"}, {1, 0}, "Layout - Unknown scaleMode: FIT"},
    };
    ViewpointLayerTestEnv env;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.field) + " " + ::testing::PrintToString(row.value));
        SPtr<Layout> layout = env.Make<Layout>("Layout");
        // Drops whatever creating the node logged, so that the check at the end sees this row's
        // messages only.
        env.TakeLog();
        MFString value(row.value);
        ViewpointLayerTestEnv::Set(*layout, row.field, value);
        // The field keeps what was sent, whatever it decodes to.
        EXPECT_EQ(static_cast<MFString*>(ViewpointLayerTestEnv::Get(*layout, row.field))->GetValue(),
                  row.value);
        const std::string field = row.field;
        // Alignment has one getter per direction, so its pair is assembled here; a field name that
        // matches none of the three tests is read as scaleMode.
        const Codes codes = field == "align" ? Codes{layout->GetHorizontalAlign(), layout->GetVerticalAlign()}
                            : field == "sizeUnits"   ? layout->GetSizeUnitCodes()
                            : field == "offsetUnits" ? layout->GetOffsetUnitCodes()
                                                     : layout->GetScaleModeCodes();
        EXPECT_EQ(codes, row.codes);
        const std::string log = env.TakeLog();
        if (row.message)
            EXPECT_THAT(log, HasSubstr(row.message));
        else
            EXPECT_TRUE(log.empty()) << log;
    }
}

TEST(LayoutTest, PairsTakeTheFirstTwoValuesAndCopiesDecodeAgain) {
    struct Row {
        std::vector<float> value;
        Vec2<float> pair;
    };
    // A missing value becomes 0, not the default: size starts as (1, 1), yet {5} gives (5, 0). The
    // last row also matters after the loop, since the copy below is expected to have the size pair
    // (2, 3).
    const std::vector<Row> rows = {{{5}, {5, 0}}, {{}, {0, 0}}, {{2, 3, 4}, {2, 3}}};
    ViewpointLayerTestEnv env;
    SPtr<Layout> layout = env.Make<Layout>("Layout");
    EXPECT_EQ(layout->GetSizePair(), Vec2<float>(1, 1));
    EXPECT_EQ(layout->GetOffsetPair(), Vec2<float>(0, 0));
    for (const Row& row : rows) {
        MF<float> value(row.value);
        ViewpointLayerTestEnv::Set(*layout, "size", value);
        ViewpointLayerTestEnv::Set(*layout, "offset", value);
        EXPECT_EQ(layout->GetSizePair(), row.pair) << row.value.size();
        EXPECT_EQ(layout->GetOffsetPair(), row.pair) << row.value.size();
    }

    MFString align(Strings{"RIGHT", "up"});
    MFString scale(Strings{"STRETCH"});
    ViewpointLayerTestEnv::Set(*layout, "align", align);
    ViewpointLayerTestEnv::Set(*layout, "scaleMode", scale);
    env.TakeLog();
    // The log was emptied just before, so the message about "up" must come from the copy decoding
    // its own words. Its codes follow the same fallbacks: "up" gives 1, and the missing second
    // scale mode gives 0.
    SPtr<NodeBase> copyNode(layout->Clone(nullptr, nullptr));
    auto& copy = static_cast<Layout&>(*copyNode);
    EXPECT_EQ(copy.GetHorizontalAlign(), 2);
    EXPECT_EQ(copy.GetVerticalAlign(), 1);
    EXPECT_EQ(copy.GetScaleModeCodes(), (std::array<int, 2>{2, 0}));
    EXPECT_EQ(copy.GetSizePair(), Vec2<float>(2, 3));
    EXPECT_THAT(env.TakeLog(), HasSubstr("Layout - Unknown alignment: up"));
}

// A route or script may deliver a plain list of strings rather than an MFString field object.
TEST(LayoutTest, APlainListOfStringsIsTakenAndDecoded) {
    ViewpointLayerTestEnv env;
    SPtr<Layout> layout = env.Make<Layout>("Layout");
    env.TakeLog();
    // The decoding matches that of an MFString: "right" is unknown and falls back to 1, while
    // "TOP" gives 2. The field still keeps both words as they were sent.
    MF<std::string> plain(Strings{"right", "TOP"});
    ViewpointLayerTestEnv::Set(*layout, "align", plain);
    EXPECT_EQ(layout->align.GetValue(), (Strings{"right", "TOP"}));
    EXPECT_EQ(layout->GetHorizontalAlign(), 1);
    EXPECT_EQ(layout->GetVerticalAlign(), 2);
    EXPECT_THAT(env.TakeLog(), HasSubstr("Layout - Unknown alignment: right"));
    // A list of another type changes nothing.
    MF<float> numbers(std::vector<float>{1, 2});
    ViewpointLayerTestEnv::Set(*layout, "align", numbers);
    EXPECT_EQ(layout->align.GetValue(), (Strings{"right", "TOP"}));
}

// A classic file fills lists in place, past the handlers; the reader's check after the node decodes them.
TEST(LayoutTest, ListsFilledInPlaceDecodeWhenTheNodeIsChecked) {
    ViewpointLayerTestEnv env;
    SPtr<Layout> layout = env.Make<Layout>("Layout");
    env.TakeLog();
    // GetValue hands out the stored list itself, so these writes run no handler and the codes lag
    // behind until Validate is called.
    layout->align.GetValue() = Strings{"RIGHT", "up"};
    layout->sizeUnits.GetValue() = Strings{"PIXEL"};
    layout->size.GetValue() = {5};
    // An unknown word is no validation error: Validate returns nullopt and leaves the complaint
    // about "up" to the log.
    EXPECT_EQ(layout->Validate(), std::nullopt);
    EXPECT_EQ(layout->GetHorizontalAlign(), 2);
    EXPECT_EQ(layout->GetVerticalAlign(), 1);
    EXPECT_EQ(layout->GetSizeUnitCodes(), (std::array<int, 2>{2, 0}));
    EXPECT_EQ(layout->GetSizePair(), Vec2<float>(5, 0));
    const std::string log = env.TakeLog();
    EXPECT_THAT(log, HasSubstr("Layout - Unknown alignment: up"));
    // The first and last match coincide only if there is a single message; the check above has
    // ruled out none at all.
    EXPECT_EQ(log.find("Layout - Unknown"), log.rfind("Layout - Unknown")) << log;
    // What the handlers or an earlier check decoded is not reported again.
    MFString scale(Strings{"FIT"});
    ViewpointLayerTestEnv::Set(*layout, "scaleMode", scale);
    env.TakeLog();
    // "up" and "FIT" are still in the fields, but both were reported when they were decoded, so a
    // second check must stay silent.
    EXPECT_EQ(layout->Validate(), std::nullopt);
    EXPECT_EQ(env.TakeLog(), "");
}

TEST(LayoutGroupTest, HasNoBoxAndReportsAComputedSizeOnly) {
    ViewpointLayerTestEnv env;
    SPtr<LayoutGroup> group = env.Make<LayoutGroup>("LayoutGroup");
    SPtr<BoxChild> child(new BoxChild(env.world.Get(), Vec3<float>(4, 4, 4), Vec3<float>(1, 1, 1)));
    // The flag is set on the child alone, and the group is expected to carry it as well after its
    // bounds are updated.
    child->SetFlags(NodeBase::FlagPreprocess);
    SetNodes(*group, "children", {child.Get()});
    EXPECT_TRUE(group->UpdateBounds());
    // Nothing has changed since the first call, so the second has no update to report.
    EXPECT_FALSE(group->UpdateBounds());
    EXPECT_TRUE(group->HasFlag(NodeBase::FlagPreprocess));
    Vec3<float> size(9, 9, 9);
    Vec3<float> center(9, 9, 9);
    group->GetBBoxSize(size);
    group->GetBBoxCenter(center);
    EXPECT_EQ(size, Vec3<float>());
    EXPECT_EQ(center, Vec3<float>());

    // A given box is not taken over either.
    SF<Vec3<float>> given(Vec3<float>(2, 2, 2));
    ViewpointLayerTestEnv::Set(*group, "bboxSize", given);
    EXPECT_FALSE(group->UpdateBounds());
    group->GetBBoxSize(size);
    EXPECT_EQ(size, Vec3<float>());
}

TEST(LayoutGroupTest, LayoutAndScreenGroupChildrenAreWalkedAndBindOnTheEnclosingScene) {
    ViewpointLayerTestEnv env;
    using Walk = SceneWalkChildren::Walk;
    for (const char* name : {"LayoutGroup", "ScreenGroup"}) {
        SCOPED_TRACE(name);
        SPtr<NodeBase> group = env.Make(name);
        SPtr<Viewpoint> viewpoint = env.Make<Viewpoint>("Viewpoint");
        SPtr<BoxChild> shape(new BoxChild(env.world.Get(), Vec3<float>(1, 1, 1)));
        SetNodes(*group, "children", {viewpoint.Get(), shape.Get()});
        for (Walk walk : {Walk::Render, Walk::Pick, Walk::Collide, Walk::BuildCaches, Walk::Bind}) {
            std::vector<NodeBase*> entered;
            SceneWalkChildren::Collect(*group, walk, entered);
            EXPECT_EQ(entered, (std::vector<NodeBase*>{viewpoint.Get(), shape.Get()}));
        }
        env.world->GetChildren().AddNode(group.Get());
        SF<bool> on(true);
        // Neither group has a scene of its own, so the viewpoint binds on the root scene. On the
        // second pass the first group is still in the world with its viewpoint bound, and the new
        // one has to take its place.
        ViewpointLayerTestEnv::Set(*viewpoint, "set_bind", on);
        EXPECT_EQ(env.world->GetRootScene().GetBoundViewpoint(), viewpoint.Get());
    }
}

TEST(LayoutLayerTest, DrawsInItsViewportAndBindsItsOwnViewpoints) {
    ViewpointLayerTestEnv env;
    SPtr<LayerSet> set = env.Make<LayerSet>("LayerSet");
    SPtr<LayoutLayer> layer = env.Make<LayoutLayer>("LayoutLayer");
    SetNodes(*set, "layers", {layer.Get()});
    env.world->GetChildren().AddNode(set.Get());

    SPtr<Viewport> viewport = env.Make<Viewport>("Viewport");
    MF<float> right(std::vector<float>{50, 100, 0, 100});
    ViewpointLayerTestEnv::Set(*viewport, "clipBoundary", right);
    SPtr<Layout> layout = env.Make<Layout>("Layout");
    SFGenericNode holder(nullptr);
    holder.AssignNode(viewport.Get());
    ViewpointLayerTestEnv::Set(*layer, "viewport", holder);
    holder.AssignNode(layout.Get());
    ViewpointLayerTestEnv::Set(*layer, "layout", holder);
    holder.AssignNode(nullptr);
    EXPECT_EQ(layer->layout.GetNode(), layout.Get());
    // 50 to 100 percent of 640 starts at x = 320 and is 320 wide; the full vertical range keeps
    // 480.
    EXPECT_EQ(layer->ApplyViewport(640, 480), (Viewport::Rectangle{320, 0, 320, 480}));

    SPtr<Viewpoint> first = env.Make<Viewpoint>("Viewpoint");
    SPtr<Viewpoint> second = env.Make<Viewpoint>("Viewpoint");
    SetNodes(*layer, "children", {first.Get(), second.Get()});
    EXPECT_EQ(layer->GetViewpoints(), (std::vector<NodeBase*>{first.Get(), second.Get()}));
    // Both requests return true, but only the first viewpoint becomes bound; the second has to
    // wait for set_bind.
    for (Viewpoint* viewpoint : {first.Get(), second.Get()})
        EXPECT_TRUE(layer->RequestBind(viewpoint, true));
    EXPECT_EQ(layer->GetScene()->GetBoundViewpoint(), first.Get());
    SF<bool> on(true);
    ViewpointLayerTestEnv::Set(*second, "set_bind", on);
    EXPECT_EQ(layer->GetScene()->GetBoundViewpoint(), second.Get());
    EXPECT_EQ(env.world->GetRootScene().GetBoundViewpoint(), nullptr);
    // Number 1 is the first entry of the layers field, and the set must lead to the same scene as
    // the layer itself.
    EXPECT_EQ(set->GetLayer(1)->GetScene(), layer->GetScene());
    EXPECT_EQ(layer->GetScene()->GetOwnerNode(), layer.Get());
}

// Holds a font style the way a Text does and records what the style tells it.
class StyleHolder : public BoxChild {
public:
    explicit StyleHolder(RootContext* context) : BoxChild(context, Vec3<float>()) {}
    // Only records the notice and does not call the base class, so the list shows exactly what the
    // style sent and in which order.
    void OnChildChanged(uint16_t kind, uint16_t detail) override { changes.emplace_back(kind, detail); }
    // Built with this node as its owner, which is how notices from the style find their way to
    // OnChildChanged.
    SFGenericNode style{this};
    std::vector<std::pair<uint16_t, uint16_t>> changes;
};

TEST(ScreenFontStyleTest, PointSizeRebuildsTheTextAndChecksMatchFontStyle) {
    ViewpointLayerTestEnv env;
    SPtr<ScreenFontStyle> style = env.Make<ScreenFontStyle>("ScreenFontStyle");
    EXPECT_EQ(style->GetRenderMode(false), 3);
    EXPECT_EQ(style->GetRenderMode(true), 3);
    SPtr<StyleHolder> text(new StyleHolder(env.world.Get()));
    text->style.SetNode(style.Get());
    SF<float> points(20.0f);
    ViewpointLayerTestEnv::Set(*style, "pointSize", points);
    MFString family(Strings{"SANS"});
    ViewpointLayerTestEnv::Set(*style, "family", family);
    SF<bool> cullable(false);
    ViewpointLayerTestEnv::Set(*style, "cullable", cullable);
    // Three values were sent, yet exactly two notices are expected, in this order. Attaching the
    // style to its holder must not add one either.
    EXPECT_EQ(text->changes, (std::vector<std::pair<uint16_t, uint16_t>>{{64, 5}, {64, 0}}));
    EXPECT_EQ(style->pointSize.GetValue(), 20.0f);
    EXPECT_FALSE(style->cullable.GetValue());
    text->style.SetNode(nullptr);

    EXPECT_EQ(style->Validate(), std::nullopt);
    // Written in place, so only Validate can notice the bad word. The messages are compared
    // exactly: the one for justify ends with a separator, the one for style does not. "MIDDLE" is
    // accepted, so the last result speaks of the style alone.
    style->GetJustifyField().GetValue() = {"LEFT"};
    EXPECT_EQ(style->Validate(), "Unknown justify value in FontStyle: \"LEFT\"; ");
    style->GetJustifyField().GetValue() = {"MIDDLE"};
    style->GetStyleField().GetValue() = "HEAVY";
    EXPECT_EQ(style->Validate(), "Unknown style in FontStyle: \"HEAVY\"");
}

} // namespace
