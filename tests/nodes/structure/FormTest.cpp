/*
 * Covers the form node around its layout: validation of the group fields, the bounding box, and
 * how failure, events, added children and cloning affect the layout. Validation returns the first
 * problem as text, or nothing when the fields are usable, while the layout step logs a warning and
 * carries on. Field events sent after a layout are taken up by the next one, and the same layout
 * object is then updated.
 */
#include "BoxChild.h"
#include "ViewpointLayerTestEnv.h"

#include "core/fields/MF.h"
#include "core/fields/SF.h"
#include "core/math/Vec2.h"
#include "nodes/structure/Form.h"
#include "nodes/structure/FormLayout.h"
#include "nodes/structure/SceneWalkChildren.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace core;
using namespace core::layout_test;
using namespace core::viewpoint_layer_test;

namespace {

TEST(FormTest, ValidationChecksGroupsAndGroupsIndexAgainstTheChildren) {
    struct Row {
        int children;
        std::vector<int32_t> groups;
        std::vector<int32_t> groupsIndex;
        std::optional<std::string> message;
    };
    // Group values may run from 0, the form, to the number of children. The groupsIndex limit is
    // the number of groups listed, since group 0 is the form: {1, -1, 2} lists two, so 2 is
    // allowed and 3 is not. -1 is a separator in both fields and passes.
    const std::vector<Row> rows = {
        {2, {5}, {}, "Bad groups value (index:0 value:5 maxValue:2)"},
        {2, {1, -2}, {}, "Bad groups value (index:1 value:-2 maxValue:2)"},
        // An empty groups field still counts two groups.
        {2, {}, {0, 1}, std::nullopt},
        {2, {1, -1, 2}, {0, -1, 2}, std::nullopt},
        {2, {1, -1, 2}, {3}, "Bad groupsIndex value (index:0 value:3 maxValue: 2)"},
        // A trailing -1 opens no group.
        {2, {1, -1}, {2}, "Bad groupsIndex value (index:0 value:2 maxValue: 1)"},
        {2, {0, 1, 2}, {-5}, "Bad groupsIndex value (index:0 value:-5 maxValue: 1)"},
        // Without children anything goes.
        {0, {9}, {7}, std::nullopt},
    };
    ViewpointLayerTestEnv env;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message.value_or("valid"));
        SPtr<Form> form = env.Make<Form>("Form");
        std::vector<SPtr<BoxChild>> kids;
        for (int i = 0; i < row.children; ++i) {
            kids.emplace_back(new BoxChild(env.world.Get(), Vec3<float>(1, 1, 0)));
            // Children are added one at a time, since a write to children would replace those
            // already there.
            SetNodes(*form, "addChildren", {kids.back().Get()});
        }
        form->groups.GetValue() = row.groups;
        form->groupsIndex.GetValue() = row.groupsIndex;
        EXPECT_EQ(form->Validate(), row.message);
    }
}

TEST(FormTest, BoxIsTheSizeFieldAroundTheOriginWhateverTheChildren) {
    ViewpointLayerTestEnv env;
    SPtr<Form> form = env.Make<Form>("Form");
    Vec3<float> size;
    form->GetBBoxSize(size);
    // The default size of -1 is passed on unchanged, not turned into an empty box.
    EXPECT_EQ(size, Vec3<float>(-1, -1, 0));

    // This box is larger than the form and off its centre, so it would show in the result if
    // children counted.
    SPtr<BoxChild> wide(new BoxChild(env.world.Get(), Vec3<float>(50, 50, 0), Vec3<float>(30, 0, 0)));
    wide->SetFlags(NodeBase::FlagEnvSensor);
    SetNodes(*form, "children", {wide.Get()});
    SF<Vec2<float>> formSize(Vec2<float>(4, 3));
    ViewpointLayerTestEnv::Set(*form, "size", formSize);
    EXPECT_TRUE(form->UpdateBounds());
    // The first call reports a change and the second does not, as nothing has moved in between.
    EXPECT_FALSE(form->UpdateBounds());
    form->GetBBoxSize(size);
    // Starts with values other than zero, so a call that wrote nothing would be noticed.
    Vec3<float> center(9, 9, 9);
    form->GetBBoxCenter(center);
    EXPECT_EQ(size, Vec3<float>(4, 3, 0));
    EXPECT_EQ(center, Vec3<float>());
    // The children's subtree flags still reach the form.
    EXPECT_TRUE(form->HasFlag(NodeBase::FlagEnvSensor));
}

TEST(FormTest, FailedFormGetsNoLayoutAndEventsReachTheNextLayout) {
    ViewpointLayerTestEnv env;
    SPtr<Form> form = env.Make<Form>("Form");
    SPtr<BoxChild> a(new BoxChild(env.world.Get(), Vec3<float>(10, 10, 0)));
    SPtr<BoxChild> b(new BoxChild(env.world.Get(), Vec3<float>(20, 20, 0)));
    SetNodes(*form, "children", {a.Get(), b.Get()});
    // The flag alone is enough to hold back the layout, although the children and fields are
    // usable.
    form->SetFlags(NodeBase::FlagInvalid);
    EXPECT_EQ(form->PrepareLayout(), nullptr);
    EXPECT_EQ(form->GetLayout(), nullptr);
    using Walk = SceneWalkChildren::Walk;
    for (Walk walk : {Walk::Render, Walk::Pick, Walk::BuildCaches, Walk::Bind}) {
        std::vector<NodeBase*> entered;
        SceneWalkChildren::Collect(*form, walk, entered);
        // The Bind walk still enters both children of a failed form; drawing, picking and cache
        // building enter none.
        EXPECT_EQ(entered.size(), walk == Walk::Bind ? 2u : 0u) << static_cast<int>(walk);
    }
    form->ClearFlags(NodeBase::FlagInvalid);

    // Clearing the flag is enough to let the same form be laid out.
    ASSERT_NE(form->PrepareLayout(), nullptr);
    env.TakeLog();
    // By event the bad value is only warned about, and counts as the form's own item.
    MF<int32_t> groups(std::vector<int32_t>{5});
    ViewpointLayerTestEnv::Set(*form, "groups", groups);
    const FormLayout* layout = form->PrepareLayout();
    EXPECT_THAT(env.TakeLog(), ::testing::HasSubstr("Bad groups value in Form (index:0 value:5 maxValue:2)"));
    EXPECT_EQ(layout->GetGroups(), (std::vector<std::vector<int32_t>>{{0}, {0}}));

    MF<int32_t> twoGroups(std::vector<int32_t>{1, -1, 2});
    MF<int32_t> index(std::vector<int32_t>{1, 2});
    MFString constraints(std::vector<std::string>{"AL 5"});
    SF<Vec2<float>> size(Vec2<float>(100, 100));
    ViewpointLayerTestEnv::Set(*form, "groups", twoGroups);
    ViewpointLayerTestEnv::Set(*form, "groupsIndex", index);
    ViewpointLayerTestEnv::Set(*form, "constraints", constraints);
    // The four events are sent without a layout in between, so the next call has to take them all
    // into account.
    ViewpointLayerTestEnv::Set(*form, "size", size);
    form->PrepareLayout();
    // Child b's left edge 5 to the right of child a's.
    EXPECT_FLOAT_EQ(layout->GetPositions()[2].x, 10.0f);

    // A child added by event joins the items; the groups are read again.
    SPtr<BoxChild> c(new BoxChild(env.world.Get(), Vec3<float>(2, 2, 0)));
    MF<int32_t> withThird(std::vector<int32_t>{1, -1, 2, 3});
    // The value 3 is sent before the third child exists. It causes no warning, because the groups
    // are checked at the layout, when the child is there.
    ViewpointLayerTestEnv::Set(*form, "groups", withThird);
    SetNodes(*form, "addChildren", {c.Get()});
    form->PrepareLayout();
    EXPECT_TRUE(env.TakeLog().empty());
    ASSERT_EQ(layout->GetPositions().size(), 4u);
    // The second group now holds b and c, with a common box from -10 to 10. Its left edge belongs
    // at 0, 5 beyond a's left edge at -5, so both members move by 10.
    EXPECT_FLOAT_EQ(layout->GetPositions()[3].x, 10.0f);

    // A copy starts without a layout of its own.
    SPtr<NodeBase> copy(form->Clone(nullptr, nullptr));
    EXPECT_EQ(static_cast<Form&>(*copy).GetLayout(), nullptr);
    // The field values are copied as they stand, so the copy can build a layout from them when it
    // is first asked to.
    EXPECT_EQ(static_cast<Form&>(*copy).groups.GetValue(), withThird.GetValue());
}

} // namespace
