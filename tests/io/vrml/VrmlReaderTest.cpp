/*
 * Reads one ordinary VRML world without prototypes and checks that its values arrive in the right
 * fields. Field access goes through FieldOf, which looks a field up by name and casts it to the
 * expected type, and TypeName gives the node's class name for comparison. The text mixes comments,
 * commas, line breaks and names, and the log must still be empty.
 */
#include "VrmlTestWorld.h"

#include "core/fields/MF.h"
#include "core/fields/SF.h"
#include "core/math/Vec3.h"
#include "core/nodefields/SFGenericNode.h"
#include "core/nodetable/NodeData.h"

#include <gtest/gtest.h>

namespace core::vrml_test {
namespace {

// Answers null for a null node and for a field of another type than F, so a test can assert on the
// result before using it.
template <class F> F* FieldOf(NodeBase* node, const char* name) {
    if (!node)
        return nullptr;
    return dynamic_cast<F*>(node->GetField(node->GetFieldIndex(name)));
}

std::string TypeName(NodeBase* node) {
    return node && node->GetNodeData() ? node->GetNodeData()->GetName() : std::string();
}

TEST(VrmlReader, PlainWorldLoadsWithValuesAndUse) {
    VrmlTestWorld world;
    ASSERT_TRUE(world.Read("#VRML V2.0 utf8\n"
                           "# a comment\n"
                           "DEF Face IndexedFaceSet {\n"
                           "  coord DEF Pts Coordinate { point [ 0 0 0, 1 0 0,\n 1 1 0 ] }\n"
                           "  coordIndex [ 0 1 2 -1 ]\n"
                           "  solid FALSE creaseAngle 0.5\n"
                           "}\n"
                           "IndexedFaceSet { coord USE Pts }\n"))
        << world.Log();
    ASSERT_EQ(world.Top().GetCount(), 2u);
    NodeBase* face = world.TopNode(0);
    EXPECT_EQ(TypeName(face), "IndexedFaceSet");
    EXPECT_EQ(face->GetName(), "Face");
    auto* coord = FieldOf<SFGenericNode>(face, "coord");
    ASSERT_TRUE(coord && coord->GetNode());
    auto* points = FieldOf<MF<Vec3<float>>>(coord->GetNode(), "point");
    ASSERT_TRUE(points);
    ASSERT_EQ(points->GetValue().size(), 3u);
    // The third point comes after a line break within the list, so it also shows that commas and
    // line ends separate values alike.
    EXPECT_EQ(points->GetValue()[2], Vec3<float>(1, 1, 0));
    auto* index = FieldOf<MF<int>>(face, "coordIndex");
    ASSERT_TRUE(index);
    EXPECT_EQ(index->GetValue(), (std::vector<int>{0, 1, 2, -1}));
    EXPECT_FALSE(FieldOf<SF<bool>>(face, "solid")->GetValue());
    EXPECT_FLOAT_EQ(FieldOf<SF<float>>(face, "creaseAngle")->GetValue(), 0.5f);
    // The second face set has to hold the same Coordinate node as the first, not a copy with equal
    // points.
    EXPECT_EQ(FieldOf<SFGenericNode>(world.TopNode(1), "coord")->GetNode(), coord->GetNode());
    EXPECT_EQ(world.Log(), "");
}

} // namespace
} // namespace core::vrml_test
