/*
 * Checks how a form parses its constraint strings and group lists and then places its items. The
 * item list starts with the form itself as item 0, followed by the children, and group 0 holds
 * just the form. A layout call reads the fields, applies the constraints in order to the groups
 * named for each, and leaves one position per item. Child offsets are then derived from those
 * positions, optionally snapped, and passed to the render cache. Most expected numbers are centre
 * positions measured from the form's middle.
 */
#include "BoxChild.h"
#include "ViewpointLayerTestEnv.h"

#include "core/fields/MF.h"
#include "core/fields/MFString.h"
#include "core/fields/SF.h"
#include "core/math/Vec2.h"
#include "nodes/structure/Form.h"
#include "nodes/structure/FormLayout.h"
#include "render/caches/FormRenderCache.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace core;
using namespace core::layout_test;
using namespace core::viewpoint_layer_test;

namespace {

using Groups = std::vector<std::vector<int32_t>>;

TEST(FormLayoutTest, ConstraintStringsGiveKindAndDistance) {
    struct Row {
        const char* text;
        bool known;
        int32_t kind;
        float distance;
    };
    // The six alignments are 0 to 5, and any text after the keyword adds 6, so "AB 15" is 5 + 6 =
    // 11. Horizontal spreads start at 12 and vertical ones at 17, in the same order. SHR and SVR
    // have one kind each, whether or not a distance follows.
    const std::vector<Row> rows = {
        {"AL", true, 0, 0},
        {"AH", true, 1, 0},
        {"AR", true, 2, 0},
        {"AT", true, 3, 0},
        {"AV", true, 4, 0},
        {"AB", true, 5, 0},
        {"AB 15", true, 11, 15},
        {"AT 2.5", true, 9, 2.5f},
        {"AV -1e1", true, 10, -10},
        // The character after the keyword is a separator, whatever it is.
        {"ALIGN", true, 6, 0},
        {"AL5", true, 6, 0},
        {"AL  5", true, 6, 5},
        {"AH:7", true, 7, 7},
        {"AR +3", true, 8, 3},
        {"AR +-3", true, 8, 0},
        {"AL inf", true, 6, 0},
        {"SH", true, 12, 0},
        {"SHin", true, 13, 0},
        {"SH 4", true, 14, 4},
        {"SHin 3", true, 15, 3},
        {"SHR 2", true, 16, 2},
        {"SHR", true, 16, 0},
        {"SV", true, 17, 0},
        {"SVin", true, 18, 0},
        {"SV 2", true, 19, 2},
        {"SVin 6", true, 20, 6},
        {"SVR 1", true, 21, 1},
        {"SVR", true, 21, 0},
        {"al", false, 0, 0},
        {"", false, 0, 0},
        {"XY 3", false, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        FormLayout::Constraint constraint;
        // In "AL5" the 5 is taken as the separator, so no number is left and the distance is 0,
        // yet the kind is still the one with a distance. Text that gives no finite number also
        // counts as 0.
        ASSERT_EQ(FormLayout::ParseConstraint(row.text, constraint), row.known);
        if (!row.known)
            continue;
        EXPECT_EQ(constraint.kind, row.kind);
        EXPECT_FLOAT_EQ(constraint.distance, row.distance);
    }
}

TEST(FormLayoutTest, GroupsAndGroupsIndexParse) {
    struct Row {
        std::vector<int32_t> groups;
        std::vector<int32_t> groupsIndex;
        Groups groupList;
        Groups constraintGroups;
        const char* warning;
    };
    // A -1 ends a group, and a trailing one opens no further group. Bad values are treated
    // differently in the two fields: in groups they become 0, the form itself, so {2, 3} with two
    // children gives {2, 0}; in groupsIndex they are dropped. An empty groupsIndex still gives one
    // empty list.
    const std::vector<Row> rows = {
        {{1, -1, 2, -1}, {0, 2, -1}, {{0}, {1}, {2}}, {{0, 2}}, nullptr},
        // Two -1 in a row keep an empty group; empty constraint lists stay too.
        {{1, -1, -1, 2}, {3, -1, -1, 1}, {{0}, {1}, {}, {2}}, {{3}, {}, {1}}, nullptr},
        {{}, {0, 1}, {{0}}, {{0}}, "Bad groupsIndex value in Form (index:1 value:1 maxValue: 0)"},
        {{2, 3}, {}, {{0}, {2, 0}}, {{}}, "Bad groups value in Form (index:1 value:3 maxValue:2)"},
        {{-4}, {}, {{0}, {0}}, {{}}, "Bad groups value in Form (index:0 value:-4 maxValue:2)"},
    };
    ViewpointLayerTestEnv env;
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.groups));
        SPtr<Form> form = env.Make<Form>("Form");
        SPtr<BoxChild> a(new BoxChild(env.world.Get(), Vec3<float>(1, 1, 0)));
        SPtr<BoxChild> b(new BoxChild(env.world.Get(), Vec3<float>(1, 1, 0)));
        SetNodes(*form, "children", {a.Get(), b.Get()});
        form->groups.GetValue() = row.groups;
        form->groupsIndex.GetValue() = row.groupsIndex;
        // Only warnings from the layout call below should be in the log.
        env.TakeLog();
        const FormLayout* layout = form->PrepareLayout();
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(layout->GetGroups(), row.groupList);
        EXPECT_EQ(layout->GetConstraintGroups(), row.constraintGroups);
        const std::string log = env.TakeLog();
        if (row.warning)
            EXPECT_THAT(log, ::testing::HasSubstr(row.warning));
        else
            EXPECT_TRUE(log.empty()) << log;
    }
}

// A 100 x 60 form with children of widths/heights 10, 20 and 30, each child its own group (groups 1 to
// 3; group 4 is empty, group 5 holds the form again), laid out by the given constraints.
struct LayoutRow {
    // Shown in the trace when a row fails; it has no effect on the layout.
    const char* what;
    std::vector<std::string> constraints;
    // Group numbers, one list per constraint in the same order, with -1 between the lists.
    std::vector<int32_t> groupsIndex;
    // Expected centres of the form and the three children, in that order.
    std::vector<Vec2<float>> positions;
};

// Builds a new form per call, so no row starts from positions left by another.
std::vector<Vec2<float>> LayOut(ViewpointLayerTestEnv& env, const LayoutRow& row, Vec2<float> size) {
    SPtr<Form> form = env.Make<Form>("Form");
    std::vector<SPtr<BoxChild>> kids;
    for (float side : {10.0f, 20.0f, 30.0f})
        kids.emplace_back(new BoxChild(env.world.Get(), Vec3<float>(side, side, 0)));
    SetNodes(*form, "children", {kids[0].Get(), kids[1].Get(), kids[2].Get()});
    form->size.GetValue() = size;
    // Splits into {1}, {2}, {3}, an empty group and {0}, which become groups 1 to 5 behind the
    // form's own group 0.
    form->groups.GetValue() = {1, -1, 2, -1, 3, -1, -1, 0};
    form->groupsIndex.GetValue() = row.groupsIndex;
    form->constraints.GetValue() = row.constraints;
    const FormLayout* layout = form->PrepareLayout();
    // The positions are copied out because the form is released on return. A missing layout gives
    // an empty list, which the callers' size check catches.
    return layout ? layout->GetPositions() : std::vector<Vec2<float>>();
}

// Plain alignments use the outermost edge of the groups: with the form's left edge at -50,
// children 10 and 20 wide get centres -45 and -40. With a distance each group is set off from the
// one before: in "AL 10" the left edges are -5, 5 and 15, so the centres are 0, 15 and 30.
TEST(FormLayoutTest, ConstraintsPlaceTheGroups) {
    using P = Vec2<float>;
    // Items that no constraint moves stay centred on the origin.
    const P o(0, 0);
    // SHin shares out the free width: 100 - 60 = 40 over two gaps is 20 each, giving centres -45,
    // -10 and 35. "SHin 5" also keeps 5 free at both ends, so the gaps shrink to 15. In the AH row
    // the form and the first child meet halfway between 0 and -45, at -22.5; the form's left edge
    // is then -72.5, and the second child lands at -62.5.
    const std::vector<LayoutRow> rows = {
        {"no constraints", {}, {}, {o, o, o, o}},
        // The second child's bottom 15 above the form's bottom edge.
        {"AB 15", {"AB 15"}, {0, 2}, {o, o, P(0, -30 + 15 + 10), o}},
        {"AL", {"AL"}, {0, 1, 2}, {o, P(-45, 0), P(-40, 0), o}},
        {"AR", {"AR"}, {0, 3}, {o, o, o, P(35, 0)}},
        {"AT", {"AT"}, {0, 1}, {o, P(0, 25), o, o}},
        // AH over the form and the first child moves the form's own item; the last AL measures it there.
        {"AH moves the form",
         {"AL", "AH", "AL"},
         {0, 1, -1, 0, 1, -1, 0, 2},
         {P(-22.5f, 0), P(-22.5f, 0), P(-62.5f, 0), o}},
        {"AL 10", {"AL 10"}, {1, 2, 3}, {o, o, P(15, 0), P(30, 0)}},
        {"AR 10", {"AR 10"}, {1, 2, 3}, {o, o, P(-15, 0), P(-30, 0)}},
        {"AT 10", {"AT 10"}, {1, 2, 3}, {o, o, P(0, -15), P(0, -30)}},
        {"AB 10", {"AB 10"}, {1, 2, 3}, {o, o, P(0, 15), P(0, 30)}},
        {"AH with one group", {"AH 10"}, {2}, {o, o, o, o}},
        {"SHin", {"SHin"}, {1, 2, 3}, {o, P(-45, 0), P(-10, 0), P(35, 0)}},
        {"SHin 5", {"SHin 5"}, {1, 2, 3}, {o, P(-40, 0), P(-10, 0), P(30, 0)}},
        {"SHin with one group", {"SHin"}, {2}, {o, o, P(-40, 0), o}},
        {"SVin", {"SVin"}, {1, 2, 3}, {o, P(0, -25), P(0, -10), P(0, 15)}},
        // The first and last groups stay; the middle one steps by the centre distance over the gaps.
        {"SH", {"AL", "AR", "SH"}, {0, 1, -1, 0, 3, -1, 1, 2, 3}, {o, P(-45, 0), P(10, 0), P(35, 0)}},
        {"SH with two groups", {"SH"}, {1, 3}, {o, o, o, o}},
        {"SH 5", {"SH 5"}, {1, 2, 3}, {o, o, P(20, 0), P(50, 0)}},
        {"SHR 5", {"SHR 5"}, {1, 2, 3}, {o, P(-50, 0), P(-30, 0), o}},
        {"SV 5", {"SV 5"}, {1, 2, 3}, {o, o, P(0, 20), P(0, 50)}},
        {"SVR 5", {"SVR 5"}, {1, 2, 3}, {o, P(0, -50), P(0, -30), o}},
        {"SHR without a distance", {"SHR"}, {1, 2}, {o, P(-15, 0), o, o}},
        // The empty group 4 is a point at the origin that never moves.
        {"empty group", {"AL", "AR"}, {0, 1, -1, 1, 4}, {o, P(-5, 0), o, o}},
        // More constraints than lists, and the other way round: the extra ones are ignored.
        {"extra constraint", {"AL", "AR"}, {0, 1}, {o, P(-45, 0), o, o}},
        {"extra list", {"AL"}, {0, 1, -1, 0, 2}, {o, P(-45, 0), o, o}},
        {"unknown constraint", {"XX", "AR"}, {0, 1, -1, 0, 2}, {o, o, P(40, 0), o}},
    };
    // "SH 5" builds outwards from the first group: its right edge is 5, so the next starts at 10
    // with centre 20, ends at 30, and the last starts at 35 with centre 50. "SHR 5" does the same
    // leftwards from the last group.
    ViewpointLayerTestEnv env;
    for (const LayoutRow& row : rows) {
        SCOPED_TRACE(row.what);
        const std::vector<Vec2<float>> positions = LayOut(env, row, Vec2<float>(100, 60));
        // The loop below indexes both lists, so a difference in length has to stop the test here.
        ASSERT_EQ(positions.size(), row.positions.size());
        for (size_t i = 0; i < positions.size(); ++i) {
            EXPECT_NEAR(positions[i].x, row.positions[i].x, 1e-4f) << "item " << i;
            EXPECT_NEAR(positions[i].y, row.positions[i].y, 1e-4f) << "item " << i;
        }
    }
}

TEST(FormLayoutTest, DefaultSizeSpreadsOverANegativeWidth) {
    ViewpointLayerTestEnv env;
    const LayoutRow row{"SHin", {"SHin"}, {1}, {}};
    const std::vector<Vec2<float>> positions = LayOut(env, row, Vec2<float>(-1, -1));
    ASSERT_EQ(positions.size(), 4u);
    // Half of the width -1 puts the left edge at +0.5 rather than -0.5, and the child's half width
    // of 5 is added to that.
    EXPECT_FLOAT_EQ(positions[1].x, 5.5f);
}

TEST(FormLayoutTest, UnknownConstraintWarnsAndReplacesTheOneBefore) {
    ViewpointLayerTestEnv env;
    SPtr<Form> form = env.Make<Form>("Form");
    SPtr<BoxChild> child(new BoxChild(env.world.Get(), Vec3<float>(10, 10, 0)));
    SetNodes(*form, "children", {child.Get()});
    form->size.GetValue() = Vec2<float>(100, 100);
    form->groups.GetValue() = {1};
    form->groupsIndex.GetValue() = {0, 1};
    form->constraints.GetValue() = {"AB 15"};
    const FormLayout* layout = form->PrepareLayout();
    // The form's bottom edge at -50, plus 15, plus half the child's height of 10, gives -30.
    EXPECT_FLOAT_EQ(layout->GetPositions()[1].y, -30.0f);
    env.TakeLog();
    MFString unknown(std::vector<std::string>{"Bottom 15"});
    // Sent as an event so that the form knows its constraints changed after the first layout.
    ViewpointLayerTestEnv::Set(*form, "constraints", unknown);
    form->PrepareLayout();
    EXPECT_THAT(env.TakeLog(), ::testing::HasSubstr("Unknown constraint in Form: Bottom 15"));
    // Placement starts afresh at each layout, so without a usable constraint the child returns to
    // 0 instead of staying at -30. The layout pointer from the first call is still the current
    // one.
    EXPECT_FLOAT_EQ(layout->GetPositions()[1].y, 0.0f);
}

TEST(FormLayoutTest, ChildOffsetsLandBoxCentresAndSnapToTheGrid) {
    ViewpointLayerTestEnv env;
    SPtr<Form> form = env.Make<Form>("Form");
    // Odd and even sizes against an even form size; the first child's box sits off its origin.
    SPtr<BoxChild> odd(new BoxChild(env.world.Get(), Vec3<float>(3, 4, 0), Vec3<float>(1, 2, 0)));
    SPtr<BoxChild> even(new BoxChild(env.world.Get(), Vec3<float>(4, 4, 0)));
    SetNodes(*form, "children", {odd.Get(), even.Get()});
    form->size.GetValue() = Vec2<float>(100, 100);
    const FormLayout* layout = form->PrepareLayout();
    const Vec2<float> plain = layout->GetChildOffset(0, false);
    // The box centre sits at (1, 2) from the child's origin, so moving the child by (-1, -2)
    // brings that centre to the item's position at 0.
    EXPECT_EQ(plain.x, -1.0f);
    EXPECT_EQ(plain.y, -2.0f);
    const Vec2<float> snapped = layout->GetChildOffset(0, true);
    // A box 3 wide centred on 0 would have edges at -1.5 and 1.5. Half a unit more puts them on -1
    // and 2; the height of 4 already has whole edges, so y is unchanged.
    EXPECT_EQ(snapped.x, -0.5f);
    EXPECT_EQ(snapped.y, -2.0f);
    const Vec2<float> whole = layout->GetChildOffset(1, true);
    EXPECT_EQ(whole.x, 0.0f);
    EXPECT_EQ(whole.y, 0.0f);
    // Past the children: no offset.
    EXPECT_EQ(layout->GetChildOffset(5, true).x, 0.0f);
}

// The renderer's cache takes one offset per child at every layout, snapped when the form asks for whole
// positions, and follows the children as they come and go.
TEST(FormLayoutTest, RenderCacheTakesTheChildOffsets) {
    ViewpointLayerTestEnv env;
    SPtr<Form> form = env.Make<Form>("Form");
    SPtr<BoxChild> odd(new BoxChild(env.world.Get(), Vec3<float>(3, 4, 0), Vec3<float>(1, 2, 0)));
    SPtr<BoxChild> even(new BoxChild(env.world.Get(), Vec3<float>(4, 4, 0)));
    SetNodes(*form, "children", {odd.Get()});
    form->size.GetValue() = Vec2<float>(100, 100);
    // The form owns the cache from here on, and the reference below stays good only while this
    // cache is kept.
    form->SetRenderCache(std::make_unique<FormRenderCache>());
    const std::vector<Vec2<float>>& offsets = form->GetRenderCache()->childOffsets;
    // Setting the cache fills nothing; the offsets arrive with the next layout.
    EXPECT_TRUE(offsets.empty());
    form->PrepareLayout();
    ASSERT_EQ(offsets.size(), 1u);
    EXPECT_EQ(offsets[0].x, -1.0f);
    EXPECT_EQ(offsets[0].y, -2.0f);
    form->integerPosition.GetValue() = true;
    SetNodes(*form, "children", {odd.Get(), even.Get()});
    form->PrepareLayout();
    ASSERT_EQ(offsets.size(), 2u);
    EXPECT_EQ(offsets[0].x, -0.5f);
    EXPECT_EQ(offsets[1].x, 0.0f);
    SetNodes(*form, "children", {});
    form->PrepareLayout();
    // The list shrinks with the children, so no offset of a removed child stays behind.
    EXPECT_TRUE(offsets.empty());
}

} // namespace
