/*
 * Checks the field tables and defaults of Shadow and ShadowTexture, and how Shadow gets its
 * bounding box. The box test delivers receivers and occluders as node lists and then updates the
 * bounds, so that the result shows which list counts. Change flags are cleared beforehand, by hand
 * or by the update, to show which delivery sets them.
 */
#include "AppearanceTestEnv.h"

#include "core/nodefields/MFGenericNode.h"
#include "nodes/appearance/Shadow.h"
#include "nodes/appearance/ShadowTexture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace core::appearance_test {
namespace {

struct ShadowNodesTest : ::testing::Test {
    AppearanceTestEnv env;

    // A shape whose declared box is the given one.
    SPtr<NodeBase> ShapeWithBox(const Vec3<float>& center, const Vec3<float>& size) {
        SPtr<NodeBase> shape = env.Make("Shape");
        SF<Vec3<float>> c(center);
        SF<Vec3<float>> s(size);
        env.Set(*shape, "bboxCenter", c);
        env.Set(*shape, "bboxSize", s);
        return shape;
    }
};

// The order is the table order, so the comparisons also fix each field's index.
std::vector<std::string> FieldNames(const NodeBase& node) {
    std::vector<std::string> names;
    for (const FieldData* entry : node.GetNodeData()->GetEntries())
        names.push_back(entry->GetName());
    return names;
}

TEST_F(ShadowNodesTest, FieldsAndDefaults) {
    SPtr<Shadow> shadow = env.Make<Shadow>("Shadow");
    EXPECT_EQ(FieldNames(*shadow),
              (std::vector<std::string>{"metadata", "occluders", "light", "receivers", "opacity", "scale",
                                        "bias", "pixelSize", "samples"}));
    // 0.7 has no exact binary form and is compared with a tolerance; 1 and 4 are exact.
    EXPECT_FLOAT_EQ(shadow->opacity.GetValue(), 0.7f);
    EXPECT_EQ(shadow->scale.GetValue(), 1.0f);
    EXPECT_EQ(shadow->bias.GetValue(), 4.0f);
    EXPECT_EQ(shadow->pixelSize.GetValue(), -1);
    Vec3<float> size;
    shadow->GetBBoxSize(size);
    EXPECT_EQ(size, Vec3<float>(-1, -1, -1));

    SPtr<ShadowTexture> texture = env.Make<ShadowTexture>("ShadowTexture");
    EXPECT_EQ(FieldNames(*texture),
              (std::vector<std::string>{"occluderRefs", "exclude", "lightRef", "pixelSize", "samples",
                                        "scale", "bias", "metadata", "textureProperties", "textureMatrix"}));
    EXPECT_EQ(texture->pixelSize.GetValue(), 512);
    EXPECT_FALSE(texture->exclude.GetValue());
    EXPECT_TRUE(texture->textureMatrix.GetValue().IsIdentityKind());
    // Entry 9 is textureMatrix, the last of the ten names above.
    EXPECT_EQ(texture->GetNodeData()->GetEntry(9)->GetAccessCode(), AccessCode::OutputOnly);
}

TEST_F(ShadowNodesTest, BoxIsTheReceiversBoxOnly) {
    SPtr<Shadow> shadow = env.Make<Shadow>("Shadow");
    MFGenericNode receivers(nullptr);
    // The temporary pointer ends with this statement; the list keeps the shape alive.
    receivers.AddNode(ShapeWithBox({-2, 0, 0}, {2, 2, 2}).Get());
    receivers.AddNode(ShapeWithBox({2, 0, 0}, {2, 2, 2}).Get());
    shadow->ClearFlags(NodeBase::FlagChanged | NodeBase::FlagChildChanged);
    env.Set(*shadow, "receivers", receivers);
    EXPECT_TRUE(shadow->HasFlag(NodeBase::FlagChildChanged));

    MFGenericNode occluders(nullptr);
    occluders.AddNode(ShapeWithBox({50, 50, 50}, {1, 1, 1}).Get());
    env.Set(*shadow, "occluders", occluders);

    EXPECT_TRUE(shadow->UpdateBounds());
    Vec3<float> center;
    Vec3<float> size;
    shadow->GetBBoxCenter(center);
    shadow->GetBBoxSize(size);
    EXPECT_EQ(center, Vec3<float>(0, 0, 0));
    // The receivers span x from -3 to -1 and from 1 to 3, together -3 to 3, hence width 6 around
    // 0. Counting the occluder would stretch the box to 50.5.
    EXPECT_EQ(size, Vec3<float>(6, 2, 2));
    EXPECT_FALSE(shadow->HasFlag(NodeBase::FlagChildChanged));

    // Occluders alone mark nothing.
    env.Set(*shadow, "occluders", occluders);
    // The update above cleared the mark, so a delivery that set it again would show here.
    EXPECT_FALSE(shadow->HasFlag(NodeBase::FlagChildChanged));
}

} // namespace
} // namespace core::appearance_test
