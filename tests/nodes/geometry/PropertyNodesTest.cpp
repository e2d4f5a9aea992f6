/*
 * Checks the nodes that hold coordinates, colours and normals for other nodes: how a delivered
 * list is stored, how holders are told, and how the data is counted, read and cloned. The main
 * test puts one node into fields of two ChildChangeRecorder objects, delivers a list with
 * GeometryTestEnv::Set and compares the pairs the recorders collected. The smaller tests often
 * write through GetValue() instead, where no notification is of interest.
 */
#include "ChildChangeRecorder.h"
#include "GeometryTestEnv.h"

#include "core/fields/MF.h"
#include "core/math/Color3.h"
#include "core/math/Color4.h"
#include "core/math/Vec3.h"
#include "nodes/geometry/Color.h"
#include "nodes/geometry/ColorRGBA.h"
#include "nodes/geometry/Coordinate.h"
#include "nodes/geometry/CoordinateDouble.h"
#include "nodes/geometry/Normal.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

using namespace core;
using namespace core::geometry_test;

namespace {

using Changes = std::vector<std::pair<uint16_t, uint16_t>>;

// One list delivery. code is the first number of the pair that holders record, and marksChanged
// covers two flags at once: FlagChanged on the node and FlagChildChanged on its holder. It is true
// for the two coordinate nodes and false for colours and normals.
struct DataRow {
    const char* node;
    const char* field;
    std::function<std::unique_ptr<NodeField>()> value;
    uint16_t code;
    bool marksChanged;
};

TEST(PropertyNodesTest, DataHandlerStoresAndTellsHoldersTheKindOfData) {
    const std::vector<DataRow> rows = {
        {"Coordinate", "point",
         [] {
             return std::make_unique<MF<Vec3<float>>>(std::vector<Vec3<float>>{{1, 2, 3}});
         },
         44, true},
        {"CoordinateDouble", "point",
         [] {
             // CoordinateDouble is given the same single-precision list type as Coordinate, and
             // the same code is expected from it.
             return std::make_unique<MF<Vec3<float>>>(std::vector<Vec3<float>>{{1, 2, 3}});
         },
         44, true},
        {"Color", "color",
         [] {
             return std::make_unique<MF<Color3<float>>>(std::vector<Color3<float>>{{1, 0, 0}});
         },
         29, false},
        {"ColorRGBA", "color",
         [] {
             return std::make_unique<MF<Color4<float>>>(std::vector<Color4<float>>{{1, 0, 0, 1}});
         },
         29, false},
        {"Normal", "vector",
         [] {
             return std::make_unique<MF<Vec3<float>>>(std::vector<Vec3<float>>{{0, 1, 0}});
         },
         128, false},
    };
    GeometryTestEnv env;
    for (const DataRow& row : rows) {
        SCOPED_TRACE(row.node);
        // holder refers to the node from two fields and second from one. Two entries against one
        // then show that the telling goes by field and not by holder.
        SPtr<ChildChangeRecorder> holder(new ChildChangeRecorder(&env.context));
        SPtr<ChildChangeRecorder> second(new ChildChangeRecorder(&env.context));
        SPtr<NodeBase> node = env.Make(row.node);
        ASSERT_TRUE(node);
        holder->held.SetNode(node.Get());
        holder->other.SetNode(node.Get());
        second->held.SetNode(node.Get());
        node->UpdateBounds();
        // Attaching the node is a change too. The flags are cleared so that the checks below see
        // only what the delivery sets.
        holder->ClearFlags(NodeBase::FlagChanged | NodeBase::FlagChildChanged);

        auto value = row.value();
        GeometryTestEnv::Set(*node, row.field, *value);
        NodeField* stored = node->GetField(node->GetFieldIndex(row.field));
        EXPECT_TRUE(stored->Equals(*value));
        // Told once per holding field, with the family's code.
        EXPECT_EQ(holder->changes, (Changes{{row.code, 0}, {row.code, 0}}));
        EXPECT_EQ(second->changes, (Changes{{row.code, 0}}));
        EXPECT_EQ(node->HasFlag(NodeBase::FlagChanged), row.marksChanged);
        EXPECT_EQ(holder->HasFlag(NodeBase::FlagChildChanged), row.marksChanged);

        // The same value again is announced again.
        GeometryTestEnv::Set(*node, row.field, *stored);
        EXPECT_EQ(second->changes.size(), 2u);
        // Empties the holding fields while node is still alive, before the next row makes new
        // objects.
        holder->held.ClearNode();
        holder->other.ClearNode();
        second->held.ClearNode();
    }
}

TEST(PropertyNodesTest, CountsAndDataAccessOfColourAndNormalNodes) {
    GeometryTestEnv env;
    SPtr<Color> color = env.Make<Color>("Color");
    SPtr<ColorRGBA> rgba = env.Make<ColorRGBA>("ColorRGBA");
    SPtr<Normal> normal = env.Make<Normal>("Normal");
    EXPECT_EQ(color->GetColorCount(), 0u);
    EXPECT_EQ(normal->GetVectorCount(), 0u);
    // The number of components belongs to the node type and not to the data: it is 3 or 4 while
    // both lists are still empty.
    EXPECT_EQ(color->GetComponentCount(), 3);
    EXPECT_EQ(rgba->GetComponentCount(), 4);
    color->color.GetValue() = {{0.1f, 0.2f, 0.3f}, {0.4f, 0.5f, 0.6f}};
    rgba->color.GetValue() = {{0.1f, 0.2f, 0.3f, 0.4f}, {0.5f, 0.6f, 0.7f, 0.8f}};
    EXPECT_EQ(color->GetColorCount(), 2u);
    // A colour is read as a run of floats, so index 2 of the second colour is its last component,
    // 0.6. With four components, index 3 reaches 0.8.
    EXPECT_FLOAT_EQ(color->GetColor(1)[2], 0.6f);
    EXPECT_FLOAT_EQ(rgba->GetColor(1)[3], 0.8f);
    // A node answers to more than one type number. 18 is accepted by the colour, normal and
    // coordinate nodes alike, next to a number that differs between them.
    EXPECT_TRUE(color->IsOfType(7) && color->IsOfType(18));
    EXPECT_TRUE(normal->IsOfType(34) && normal->IsOfType(18));
    SPtr<Coordinate> coordinate = env.Make<Coordinate>("Coordinate");
    EXPECT_TRUE(coordinate->IsOfType(9) && coordinate->IsOfType(18));
}

TEST(PropertyNodesTest, CoordinateDoubleHoldsSinglePrecision) {
    GeometryTestEnv env;
    SPtr<CoordinateDouble> node = env.Make<CoordinateDouble>("CoordinateDouble");
    // Narrowing 0.1 gives the same float as the literal 0.1f, so the exact comparison below holds.
    // The double 0.1 would not be equal to 0.1f.
    MF<Vec3<float>> value(std::vector<Vec3<float>>{{static_cast<float>(0.1), 0, 0}});
    GeometryTestEnv::Set(*node, "point", value);
    EXPECT_EQ(node->point.GetValue()[0].x, 0.1f);
}

TEST(PropertyNodesTest, MistypedDeliveryChangesNothing) {
    GeometryTestEnv env;
    SPtr<Color> color = env.Make<Color>("Color");
    color->color.GetValue() = {{1, 1, 1}};
    // Has three floats per entry just like Color3<float>, but is a different field type. It
    // carries two entries against the stored one, so the count reveals whether it was taken over.
    MF<Vec3<float>> wrong(std::vector<Vec3<float>>{{0, 0, 0}, {1, 1, 1}});
    GeometryTestEnv::Set(*color, "color", wrong);
    EXPECT_EQ(color->GetColorCount(), 1u);
}

TEST(PropertyNodesTest, CloneCopiesTheDataAndSharesTheTable) {
    GeometryTestEnv env;
    SPtr<Coordinate> source = env.Make<Coordinate>("Coordinate");
    source->point.GetValue() = {{1, 2, 3}, {4, 5, 6}};
    // Changes made to the copy's list do not matter here; the test needs the size to be 2, the
    // node data pointer to be shared, and the type number to be the 44 that holders are told for a
    // Coordinate.
    SPtr<NodeBase> copy = source->Clone(nullptr, nullptr);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetNodeData(), source->GetNodeData());
    EXPECT_EQ(static_cast<Coordinate&>(*copy).point.GetValue().size(), 2u);
    EXPECT_EQ(copy->GetNodeType(), 44);
}

} // namespace
