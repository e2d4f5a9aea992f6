/*
 * Checks the fixed tables that tie node type numbers to X3D names and class names, and the
 * categories that decide which types a field may hold. The name tests go from number to name and
 * back and probe the edges of the range. The category tests look at the shape of the lists, then
 * at NodeCategoryAccepts, which follows a few number rules that hold in each known category as
 * well as the lists themselves.
 */
#include "core/nodetable/NodeCategories.h"
#include "core/nodetable/NodeTypeNames.h"
#include "core/nodetable/NodeTypeNumbers.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace core;

namespace {

TEST(NodeTypeNames, EveryNamedTypeRoundTrips) {
    std::set<std::string> x3dNames;
    for (int type = 1; type <= kLastNamedNodeType; ++type) {
        const char* className = GetNodeTypeClassName(type);
        ASSERT_NE(className, nullptr) << type;
        EXPECT_EQ(FindNodeTypeByClassName(className), type) << className;
        const char* x3dName = GetNodeTypeX3DName(type);
        // These two have a class name but no X3D name, so the reverse lookup by X3D name is
        // skipped for them.
        if (type == NodeTypeProto || type == NodeTypeProtoDefinition) {
            EXPECT_EQ(x3dName, nullptr) << type;
            continue;
        }
        ASSERT_NE(x3dName, nullptr) << type;
        EXPECT_EQ(FindNodeTypeByX3DName(x3dName), type) << x3dName;
        // insert reports false for a name already in the set, which catches two numbers that share
        // one X3D name.
        EXPECT_TRUE(x3dNames.insert(x3dName).second) << "duplicate " << x3dName;
    }
    // The named types run from 1 to 235, and two of them have no X3D name, which leaves 233.
    EXPECT_EQ(x3dNames.size(), 233u);
}

TEST(NodeTypeNames, FixedNumbersAndNames) {
    struct Case {
        int type;
        const char* x3dName;
        const char* className;
    };
    // Pins single numbers, since the round trip above would still pass if two types had swapped
    // places. Types 6 and 235 are included because their X3D and class names differ.
    const Case cases[] = {
        {1, "Anchor", "Anchor"},
        {6, "Avatar", "AvatarNode"},
        {7, "Background", "Background"},
        {8, "Background2D", "Background2D"},
        {28, "Collision", "Collision"},
        {39, "Cone", "Cone"},
        {63, "Fog", "Fog"},
        {65, "ForcePhysicsModel", "ForcePhysicsModel"},
        {84, "ImageTexture", "ImageTexture"},
        {93, "Inline", "Inline"},
        {110, "LOD", "LOD"},
        {111, "Material", "Material"},
        {139, "KelvraSensor", "KelvraSensor"},
        {212, "Text", "Text"},
        {216, "Transform", "Transform"},
        {218, "TransformSensor", "TransformSensor"},
        {225, "Viewpoint", "Viewpoint"},
        {232, "WorldInfo", "WorldInfo"},
        {233, nullptr, "Proto"},
        {234, nullptr, "ProtoDefinition"},
        {235, "Root", "RootNode"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // A null name is compared as a pointer, and only real names are compared as strings.
        if (c.x3dName)
            EXPECT_STREQ(GetNodeTypeX3DName(c.type), c.x3dName);
        else
            EXPECT_EQ(GetNodeTypeX3DName(c.type), nullptr);
        EXPECT_STREQ(GetNodeTypeClassName(c.type), c.className);
    }
}

TEST(NodeTypeNames, UnknownNumbersAndNames) {
    // Covers both sides of the named range, 0 and 236, as well as numbers at and beyond the 16-bit
    // limit.
    for (int type : {-1, 0, 236, 237, 65535, 70000}) {
        EXPECT_EQ(GetNodeTypeX3DName(type), nullptr) << type;
        EXPECT_EQ(GetNodeTypeClassName(type), nullptr) << type;
    }
    // Case matters, the class name of 6 is not an X3D name, and reader-only aliases are
    // not names of the table.
    for (const char* name :
         {"lod", "Lod", "AvatarNode", "GravityPhysicsModel", "ProtoInstance", "", "Anchor "})
        EXPECT_EQ(FindNodeTypeByX3DName(name), 0) << name;
    // The reverse of the AvatarNode case: Avatar is the X3D name of type 6, not its class name.
    // Both lookups answer 0 for an unknown name, which no type uses because numbering starts at 1.
    EXPECT_EQ(FindNodeTypeByClassName("Avatar"), 0);
}

TEST(NodeCategories, ListsAreWellFormed) {
    for (int category = 0; category < kNodeCategoryCount; ++category) {
        SCOPED_TRACE(category);
        auto list = GetNodeCategoryList(category);
        // Must be an ASSERT, since the next line reads the first entry of the list.
        ASSERT_FALSE(list.empty());
        EXPECT_EQ(list[0], NodeTypeProto);
        std::set<int> seen;
        for (int type : list) {
            // A type listed twice would do no harm to a lookup but would falsify the list sizes
            // checked in the next test.
            EXPECT_TRUE(seen.insert(type).second) << "twice: " << type;
            EXPECT_TRUE(type == NodeTypeProto || IsFactoryNodeType(type)) << type;
        }
    }
    // Categories run from 0 to 47. A number outside that range gives an empty list, which no valid
    // category has.
    EXPECT_TRUE(GetNodeCategoryList(-1).empty());
    EXPECT_TRUE(GetNodeCategoryList(48).empty());
}

TEST(NodeCategories, ListSizes) {
    // The sizes are given without the Proto entry that opens each list, hence the added one below:
    // category 47 has 232 types and 233 entries.
    const std::pair<int, size_t> sizes[] = {{0, 58}, {1, 112}, {20, 36}, {26, 7}, {40, 15}, {47, 232}};
    for (auto [category, size] : sizes)
        EXPECT_EQ(GetNodeCategoryList(category).size(), size + 1) << category;
}

TEST(NodeCategories, EveryCategoryRefusesUnnamedAndNonFactoryNumbers) {
    for (int category = 0; category < kNodeCategoryCount; ++category) {
        SCOPED_TRACE(category);
        // -236 is refused although 236 is accepted, so the sign must not get lost on the way.
        for (int type : {-236, -1, 0, 234, 235})
            EXPECT_FALSE(NodeCategoryAccepts(category, type)) << type;
        // Numbers from 236 upwards have no name in the tables, yet each category accepts them, as
        // it accepts Proto. Looking a type up in the category's list is therefore not enough to
        // decide.
        for (int type : {233, 236, 237, 1000, 65535, 1 << 20})
            EXPECT_TRUE(NodeCategoryAccepts(category, type)) << type;
    }
}

TEST(NodeCategories, AnyNodeAcceptsEveryFactoryType) {
    for (int type = 1; type <= 233; ++type)
        EXPECT_TRUE(NodeCategoryAccepts(NodeCategoryAnyNode, type)) << type;
}

TEST(NodeCategories, Membership) {
    struct Case {
        int category;
        int type;
        bool accepted;
    };
    // Many rows come in pairs that hold close relatives apart. NurbsTextureCoordinate is refused
    // as a plain texture coordinate but accepted in its own category, and RenderBuffer counts as a
    // texture but not as a render texture.
    const Case cases[] = {
        {NodeCategoryGeometry, NodeTypeBox, true},
        {NodeCategoryGeometry, NodeTypeNurbsCurve2D, true},
        {NodeCategoryGeometry, NodeTypeNurbsSet, true},
        {NodeCategoryGeometry, NodeTypeText, true},
        {NodeCategoryGeometry, NodeTypeMaterial, false},
        {NodeCategoryGeometry, NodeTypeShape, false},
        {NodeCategoryNurbsPatchSurface, NodeTypeNurbsPatchSurface, true},
        {NodeCategoryNurbsPatchSurface, NodeTypeNurbsTrimmedSurface, false},
        {NodeCategoryChildren, NodeTypeColor, false},
        {NodeCategoryChildren, NodeTypeTransform, true},
        {NodeCategoryChildren, NodeTypeWorldInfo, true},
        {NodeCategoryChildren2D, NodeTypeTransform, false},
        {NodeCategoryChildren2D, NodeTypeTransform2D, true},
        {NodeCategoryAnyNode, NodeTypeColor, true},
        {NodeCategoryMetadata, NodeTypeGeoMetadata, true},
        {NodeCategoryMetadata, NodeTypeMetadataBoolean, true},
        {NodeCategoryMetadata, NodeTypeMetadataString, true},
        {NodeCategoryMetadata, NodeTypeBox, false},
        {NodeCategoryMetadata, 113, false},
        {NodeCategoryMetadata, 120, false},
        {NodeCategoryAvatar, NodeTypeAvatarNode, true},
        {NodeCategoryCoordinate, NodeTypeGeoCoordinate, true},
        {NodeCategoryCoordinate, NodeTypeColor, false},
        {NodeCategoryTextureCoordinate, NodeTypeNurbsTextureCoordinate, false},
        {NodeCategoryNurbsTextureCoordinate, NodeTypeNurbsTextureCoordinate, true},
        {NodeCategoryTexture, NodeTypeRenderBuffer, true},
        {NodeCategoryRenderTexture, NodeTypeRenderBuffer, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NodeCategoryAccepts(c.category, c.type), c.accepted) << c.category << " " << c.type;
}

// 233 and 236 are accepted in each known category, so their refusal here shows that the category
// is checked before those number rules apply.
TEST(NodeCategories, UnknownCategoryAcceptsNothing) {
    for (int category : {-1, 48, 1000})
        for (int type : {1, 233, 236})
            EXPECT_FALSE(NodeCategoryAccepts(category, type)) << category << " " << type;
}

} // namespace
