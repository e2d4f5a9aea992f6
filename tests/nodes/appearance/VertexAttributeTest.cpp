/*
 * Sends field values to the vertex attribute nodes through AppearanceTestEnv and checks what the
 * nodes keep, how many vertices they report and which changes reach the node that holds them. A
 * ChildChangeRecorder stands in for that holder and collects change pairs. Values go in by two
 * routes: AppearanceTestEnv::Set delivers a field the way the node normally receives one, while
 * writing through GetValue() puts data straight into the field. The last test puts a
 * FloatVertexAttribute into a TriangleSet, where its vertex count decides whether the geometry
 * validates.
 */
#include "AppearanceTestEnv.h"
#include "nodes/geometry/ChildChangeRecorder.h"

#include "core/fields/MF.h"
#include "core/fields/SF.h"
#include "core/math/Matrix3.h"
#include "core/math/Matrix4.h"
#include "core/math/Vec3.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/nodefields/SFGenericNode.h"
#include "nodes/appearance/FloatVertexAttribute.h"
#include "nodes/appearance/Matrix3VertexAttribute.h"
#include "nodes/appearance/Matrix4VertexAttribute.h"
#include "nodes/geometry/Coordinate.h"
#include "nodes/geometry/TriangleSet.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace core;
using namespace core::appearance_test;

namespace {

using Changes = std::vector<std::pair<uint16_t, uint16_t>>;

TEST(VertexAttributeTest, ComponentCountsOutsideOneToFourAreRefused) {
    struct Case {
        int components;
        bool stored;
    };
    // The first case stores 3, so the refused 0, 5 and -1 that follow must each leave 3 behind,
    // not the initial 0. The accepted 1 and 4 are the two ends of the range and show that a
    // refusal does not block later values.
    const std::vector<Case> cases = {{3, true}, {0, false}, {5, false}, {-1, false}, {1, true}, {4, true}};
    // Declared before the environment and the node, so it is destroyed after them and outlives the
    // field it watches.
    EventLog events;
    AppearanceTestEnv env;
    SPtr<FloatVertexAttribute> node = env.Make<FloatVertexAttribute>("FloatVertexAttribute");
    SPtr<geometry_test::ChildChangeRecorder> holder(new geometry_test::ChildChangeRecorder(env.root.Get()));
    holder->held.SetNode(node.Get());
    events.Watch(node->numComponents, "numComponents");
    // Carries the last accepted count from case to case; a refused value leaves it alone, just as
    // the node must.
    int expected = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.components);
        // The recorder keeps adding to this list, so it is emptied for each case; the comparison
        // below then covers a single Set.
        holder->changes.clear();
        SF<int> value(c.components);
        AppearanceTestEnv::Set(*node, "numComponents", value);
        if (c.stored)
            expected = c.components;
        EXPECT_EQ(node->numComponents.GetValue(), expected);
        EXPECT_EQ(events.Take().size(), c.stored ? 1u : 0u);
        // An accepted count gives exactly one pair and a refused one gives none, so a holder is
        // not told of a change that did not happen.
        EXPECT_EQ(holder->changes, (c.stored ? Changes{{61, 0}} : Changes{}));
        const std::string log = env.registry.TakeLogText();
        EXPECT_EQ(log.find("CONTENT: FloatVertexAttribute: numComponents " + std::to_string(c.components) +
                           " is outside 1 to 4 and was not stored") != std::string::npos,
                  !c.stored)
            << log;
    }
    holder->held.ClearNode();
}

TEST(VertexAttributeTest, FloatAttributeCountsVertices) {
    AppearanceTestEnv env;
    SPtr<FloatVertexAttribute> node = env.Make<FloatVertexAttribute>("FloatVertexAttribute");
    // A new node has neither floats nor a component count, and the count must come out as 0 rather
    // than fail.
    EXPECT_EQ(node->GetValueCount(), 0u);
    struct Case {
        int components;
        size_t floats;
        uint64_t vertices;
    };
    // A trailing partial vertex is no vertex; without a component count there are none.
    const std::vector<Case> cases = {{3, 6, 2}, {3, 7, 2}, {1, 5, 5}, {4, 3, 0}, {0, 6, 0}};
    // With 3 components, 7 floats give 2 vertices and one float left over, the same result as 6
    // floats. With 4 components, 3 floats do not fill a single vertex.
    for (const Case& c : cases) {
        // Written straight into the field, which is how 0 gets in here; sent through Set it would
        // be refused and the earlier count kept.
        node->numComponents.GetValue() = c.components;
        node->value.GetValue().assign(c.floats, 0.5f);
        EXPECT_EQ(node->GetValueCount(), c.vertices) << c.components << " x " << c.floats;
    }
}

// Every value change reports with the float attribute's number, the one code geometries react to.
TEST(VertexAttributeTest, ValueChangesReportToTheHoldingGeometryAndNameChangesDoNot) {
    AppearanceTestEnv env;
    SPtr<FloatVertexAttribute> floats = env.Make<FloatVertexAttribute>("FloatVertexAttribute");
    SPtr<Matrix3VertexAttribute> matrix3 = env.Make<Matrix3VertexAttribute>("Matrix3VertexAttribute");
    SPtr<Matrix4VertexAttribute> matrix4 = env.Make<Matrix4VertexAttribute>("Matrix4VertexAttribute");
    // Six floats at 3 components make 2 vertices. In the two matrix nodes each matrix is one
    // vertex, so lists of 2 and 3 give counts of 2 and 3.
    MF<float> floatValue(std::vector<float>{1, 2, 3, 4, 5, 6});
    MF<Matrix3<float>> matrix3Value(std::vector<Matrix3<float>>(2));
    MF<Matrix4<float>> matrix4Value(std::vector<Matrix4<float>>(3));
    struct Row {
        NodeBase* node;
        NodeField* value;
        uint64_t count;
    };
    // Has to be in place before the loop, since without a component count the float row would
    // report 0 vertices instead of 2.
    floats->numComponents.GetValue() = 3;
    for (const Row& row : {Row{floats.Get(), &floatValue, 2}, Row{matrix3.Get(), &matrix3Value, 2},
                           Row{matrix4.Get(), &matrix4Value, 3}}) {
        SCOPED_TRACE(row.node->GetNodeType());
        // Each row gets a recorder of its own, so its change list starts empty and holds nothing
        // from the node before.
        SPtr<geometry_test::ChildChangeRecorder> holder(
            new geometry_test::ChildChangeRecorder(env.root.Get()));
        holder->held.SetNode(row.node);
        AppearanceTestEnv::Set(*row.node, "value", *row.value);
        // The static_cast is not checked at run time, so a row added to this loop must hold a node
        // derived from VertexAttributeBase.
        EXPECT_EQ(static_cast<VertexAttributeBase*>(row.node)->GetValueCount(), row.count);
        // The node's own field sent back to it still reports.
        AppearanceTestEnv::Set(*row.node, "value", *AppearanceTestEnv::Get(*row.node, "value"));
        EXPECT_EQ(static_cast<VertexAttributeBase*>(row.node)->GetValueCount(), row.count);
        SF<std::string> name(std::string("tangent"));
        AppearanceTestEnv::Set(*row.node, "name", name);
        EXPECT_EQ(static_cast<VertexAttributeBase*>(row.node)->GetNameField().GetValue(), "tangent");
        // The two pairs belong to the two value sets. The name was set after them and was stored,
        // so a third pair here would mean that a name change reports too.
        EXPECT_EQ(holder->changes, (Changes{{61, 0}, {61, 0}}));
        holder->held.ClearNode();
    }
}

// The real node in a real geometry: validation compares vertices with coordinates.
TEST(VertexAttributeTest, GeometryValidationSeesVerticesNotFloats) {
    AppearanceTestEnv env;
    struct Case {
        size_t floats;
        bool valid;
    };
    // The six coordinates need six vertices. At 3 components, 9 floats are 3 vertices and fail
    // although 9 is more than 6, which a check that counted floats would let pass; 18 floats are
    // exactly 6 vertices.
    for (const Case& c : {Case{9, false}, Case{18, true}}) {
        SPtr<TriangleSet> set = env.Make<TriangleSet>("TriangleSet");
        SPtr<Coordinate> coord = env.Make<Coordinate>("Coordinate");
        coord->point.GetValue().assign(6, Vec3<float>(0, 0, 0));
        static_cast<SFGenericNode*>(set->GetCoord())->SetNode(coord.Get());
        SPtr<FloatVertexAttribute> attribute = env.Make<FloatVertexAttribute>("FloatVertexAttribute");
        attribute->numComponents.GetValue() = 3;
        attribute->value.GetValue().assign(c.floats, 1.0f);
        static_cast<MFGenericNode*>(set->GetAttrib())->AddNode(attribute.Get());
        // Validate returns an optional that holds a message when the geometry is refused, so an
        // empty result means valid.
        EXPECT_EQ(set->Validate().has_value(), !c.valid) << c.floats << " floats";
    }
}

} // namespace
