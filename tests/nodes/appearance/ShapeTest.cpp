/*
 * Checks how a Shape finds its bounding box, when it reports a change of bounds, and which nodes
 * its fields accept. Values arrive as routes would deliver them, wrapped in a field value and set
 * by name. A delivered geometry marks the shape, UpdateBounds uses up the mark and, without a
 * declared box, passes on to the geometry. Tests therefore call UpdateBounds to reach a state
 * without marks before the step they examine.
 */
#include "AppearanceTestEnv.h"

#include "core/fields/SF.h"
#include "core/math/Vec3.h"
#include "core/nodefields/SFGenericNode.h"
#include "nodes/appearance/Shape.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace core;
using namespace core::appearance_test;

namespace {

using V3 = Vec3<float>;

// Starts from 9 in each component, so a getter that wrote nothing would show up as 9 and not pass
// for an empty box.
V3 SizeOf(const NodeBase& node) {
    V3 size(9, 9, 9);
    node.GetBBoxSize(size);
    return size;
}

V3 CenterOf(const NodeBase& node) {
    V3 center(9, 9, 9);
    node.GetBBoxCenter(center);
    return center;
}

// An SFNode value as a route delivers it.
struct Delivered : SFGenericNode {
    // The value counts as a parent of its node for as long as it lives, which the parent counts
    // further down rely on.
    explicit Delivered(NodeBase* node) : SFGenericNode(nullptr) { SetNode(node); }
};

TEST(ShapeTest, BoxComesFromTheGeometryUnlessDeclared) {
    AppearanceTestEnv env;
    SPtr<Shape> shape = env.Make<Shape>("Shape");
    // The size field defaults to -1 in each component, but a shape with no geometry answers with
    // an empty box, not with that marker.
    EXPECT_EQ(SizeOf(*shape), V3(0, 0, 0));
    EXPECT_EQ(CenterOf(*shape), V3(0, 0, 0));

    SPtr<NodeBase> box = env.Make("Box");
    SF<V3> boxSize(V3(1, 2, 3));
    AppearanceTestEnv::Set(*box, "size", boxSize);
    Delivered geometry(box.Get());
    AppearanceTestEnv::Set(*shape, "geometry", geometry);
    EXPECT_EQ(SizeOf(*shape), V3(1, 2, 3));
    EXPECT_EQ(CenterOf(*shape), V3(0, 0, 0));

    // Any component other than exactly -1 declares the box, which then wins over the geometry.
    const std::vector<std::pair<V3, V3>> declared = {{V3(2, 2, 2), V3(1, 0, 0)},
                                                     {V3(-1, -1, 0), V3(0, 5, 0)}};
    // The geometry of size (1, 2, 3) stays in place through both rows, so each result shows the
    // declared box taking precedence. In the second row a single 0 beside two -1 components is
    // enough.
    for (const auto& [size, center] : declared) {
        SF<V3> sizeValue(size), centerValue(center);
        AppearanceTestEnv::Set(*shape, "bboxSize", sizeValue);
        AppearanceTestEnv::Set(*shape, "bboxCenter", centerValue);
        EXPECT_TRUE(shape->HasDeclaredBox());
        EXPECT_EQ(SizeOf(*shape), size);
        EXPECT_EQ(CenterOf(*shape), center);
    }
}

TEST(ShapeTest, BoundsUpdateWithAndWithoutADeclaredBox) {
    AppearanceTestEnv env;
    SPtr<Shape> shape = env.Make<Shape>("Shape");
    // Without geometry a pending change still reports an update, once.
    EXPECT_TRUE(shape->UpdateBounds());
    EXPECT_FALSE(shape->UpdateBounds());

    SPtr<NodeBase> box = env.Make("Box");
    // Set on the geometry alone, to see whether the update carries it up to the shape.
    box->SetFlags(NodeBase::FlagEnvSensor);
    Delivered geometry(box.Get());
    AppearanceTestEnv::Set(*shape, "geometry", geometry);
    EXPECT_TRUE(shape->HasFlag(NodeBase::FlagChildChanged));
    EXPECT_TRUE(shape->UpdateBounds());
    // The update reaches into the geometry and uses up its change mark as well.
    EXPECT_FALSE(box->HasFlag(NodeBase::FlagChanged));
    EXPECT_TRUE(shape->HasFlag(NodeBase::FlagEnvSensor));

    // A declared box leaves the geometry's marks alone and reports only its own change.
    SF<V3> size(V3(4, 4, 4));
    AppearanceTestEnv::Set(*shape, "bboxSize", size);
    // Prepares both halves of the next check: the change mark should survive on the geometry,
    // while the missing sensor flag should disappear from the shape too.
    box->SetFlags(NodeBase::FlagChanged);
    box->ClearFlags(NodeBase::FlagEnvSensor);
    EXPECT_TRUE(shape->UpdateBounds());
    EXPECT_TRUE(box->HasFlag(NodeBase::FlagChanged));
    EXPECT_FALSE(shape->HasFlag(NodeBase::FlagEnvSensor));
    // With a declared box, a child's change cannot alter the bounds, so this mark alone reports
    // nothing.
    shape->MarkChildChanged();
    EXPECT_FALSE(shape->UpdateBounds());
    EXPECT_TRUE(box->HasFlag(NodeBase::FlagChanged));
}

TEST(ShapeTest, SameGeometryAgainStillSendsAndMarks) {
    AppearanceTestEnv env;
    SPtr<Shape> shape = env.Make<Shape>("Shape");
    SPtr<NodeBase> box = env.Make("Box");
    Delivered geometry(box.Get());
    AppearanceTestEnv::Set(*shape, "geometry", geometry);
    // Uses up the mark of the first delivery, so that the one checked below can come from the
    // second alone.
    shape->UpdateBounds();
    EventLog events;
    // Watching starts after the first delivery, whose event would otherwise be counted too.
    events.Watch(*AppearanceTestEnv::Get(*shape, "geometry"), "geometry");
    AppearanceTestEnv::Set(*shape, "geometry", geometry);
    EXPECT_EQ(events.Take(), std::vector<std::string>{"geometry"});
    EXPECT_TRUE(shape->HasFlag(NodeBase::FlagChildChanged));
    // A new appearance marks nothing.
    shape->UpdateBounds();
    SPtr<NodeBase> appearance = env.Make("Appearance");
    Delivered look(appearance.Get());
    AppearanceTestEnv::Set(*shape, "appearance", look);
    EXPECT_FALSE(shape->HasFlag(NodeBase::FlagChanged | NodeBase::FlagChildChanged));
}

// Routes and scripts reach the same category checks as the readers: a node of the wrong kind is
// refused with a warning and never stored, and the field keeps what it held.
TEST(ShapeTest, NodeFieldsRefuseNodesOfTheWrongCategory) {
    AppearanceTestEnv env;
    SPtr<Shape> shape = env.Make<Shape>("Shape");
    SPtr<NodeBase> appearance = env.Make("Appearance");
    SPtr<NodeBase> material = env.Make("Material");
    Delivered look(appearance.Get());
    AppearanceTestEnv::Set(*shape, "appearance", look);
    shape->UpdateBounds();
    // Drops whatever was logged during setup, so the log read below starts with the refused
    // deliveries.
    env.TakeLog();

    EventLog events;
    // Both fields are watched after the valid appearance went in, so an event could come just from
    // a refused node.
    events.Watch(shape->GetAppearanceField(), "appearance");
    events.Watch(shape->GetGeometryField(), "geometry");
    Delivered wrong(material.Get());
    AppearanceTestEnv::Set(*shape, "appearance", wrong);
    AppearanceTestEnv::Set(*shape, "geometry", wrong);
    EXPECT_EQ(shape->GetAppearanceField().GetNode(), appearance.Get());
    EXPECT_TRUE(shape->GetGeometryField().IsEmpty());
    // Only the delivered value holds them.
    EXPECT_EQ(material->GetParentCount(), 1u);
    EXPECT_TRUE(events.Take().empty());
    EXPECT_FALSE(shape->HasFlag(NodeBase::FlagChildChanged));
    const std::string log = env.TakeLog();
    EXPECT_NE(log.find("A Material node is not allowed in field 'appearance' of Shape"), std::string::npos)
        << log;
    EXPECT_NE(log.find("A Material node is not allowed in field 'geometry' of Shape"), std::string::npos)
        << log;

    // Inside an Appearance too: a Box is no material.
    SPtr<NodeBase> box = env.Make("Box");
    Delivered notMaterial(box.Get());
    AppearanceTestEnv::Set(*appearance, "material", notMaterial);
    // An empty field before the refusal stays empty; there is no earlier node to keep.
    EXPECT_TRUE(static_cast<SFGenericNode*>(AppearanceTestEnv::Get(*appearance, "material"))->IsEmpty());

    // Field-value assignment clears the field and releases the node it held.
    shape->GetAppearanceField().CopyValue(wrong);
    // Delivery and CopyValue treat a wrong node differently: the first keeps the old node, the
    // second empties the field. The appearance had two parents, the field and the value named
    // look, and is left with one.
    EXPECT_TRUE(shape->GetAppearanceField().IsEmpty());
    EXPECT_EQ(appearance->GetParentCount(), 1u);
}

TEST(ShapeTest, CloneCopiesTheBoxAndTheHeldNodes) {
    AppearanceTestEnv env;
    SPtr<Shape> shape = env.Make<Shape>("Shape");
    SPtr<NodeBase> box = env.Make("Box");
    Delivered geometry(box.Get());
    AppearanceTestEnv::Set(*shape, "geometry", geometry);
    SF<V3> size(V3(3, 3, 3));
    AppearanceTestEnv::Set(*shape, "bboxSize", size);
    // A value other than the default, so that the zero in the copy shows that the countdown is not
    // cloned.
    shape->occlusionCountdown = 7;

    SPtr<Shape> copy(static_cast<Shape*>(shape->Clone(nullptr, nullptr)));
    EXPECT_EQ(copy->occlusionCountdown, 0);
    EXPECT_EQ(SizeOf(*copy), V3(3, 3, 3));
    NodeBase* copiedBox = copy->GetGeometryField().GetNode();
    ASSERT_NE(copiedBox, nullptr);
    // The held geometry is cloned along with the shape: another node of the same type, not a
    // second reference to the first.
    EXPECT_NE(copiedBox, box.Get());
    EXPECT_EQ(copiedBox->GetNodeType(), box->GetNodeType());
}

} // namespace
