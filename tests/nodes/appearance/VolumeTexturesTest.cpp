/*
 * Checks the three volume texture nodes: their field tables and defaults, the marking of their
 * render caches, the decoding of pixel volumes and the filter on composed slices. Nodes come from
 * the fixture's environment, whose compatibility version decides the repeat defaults, and values
 * reach them through its Set. PixelTexture3DRenderCache::Decode is called directly with plain
 * integer lists, so the decoding tests need no node.
 */
#include "AppearanceTestEnv.h"

#include "core/fields/MF.h"
#include "core/fields/MFString.h"
#include "nodes/appearance/ComposedTexture3D.h"
#include "nodes/appearance/ImageTexture3D.h"
#include "nodes/appearance/PixelTexture3D.h"
#include "render/caches/PixelTexture3DRenderCache.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace core::appearance_test {
namespace {

// Google Test builds a new fixture object for each test, so a compatibility version set in one
// test is set on that test's own registry.
struct VolumeTexturesTest : ::testing::Test {
    AppearanceTestEnv env;
};

// Keeps the order of the node's table, so comparing the result with a list checks order as well as
// content.
std::vector<std::string> FieldNames(const NodeBase& node) {
    std::vector<std::string> names;
    for (const FieldData* entry : node.GetNodeData()->GetEntries())
        names.push_back(entry->GetName());
    return names;
}

TEST_F(VolumeTexturesTest, FieldOrderAndRepeatDefaultsFollowTheWorldVersion) {
    using Names = std::vector<std::string>;
    const struct {
        const char* name;
        Names fields;
    } cases[] = {
        {"ImageTexture3D",
         {"url", "repeatS", "repeatT", "repeatR", "textureProperties", "metadata", "resolution_changed"}},
        {"PixelTexture3D", {"metadata", "image", "repeatS", "repeatT", "repeatR", "textureProperties"}},
        {"ComposedTexture3D", {"metadata", "repeatS", "repeatT", "repeatR", "texture", "textureProperties"}},
    };
    // The two versions lie on either side of the 2.3 limit below: 99999.99 expects repeat off, 2.2
    // expects it on. The field lists are the same for both.
    for (float version : {99999.99f, 2.2f}) {
        // Set before the nodes are made, because the defaults read below are those of nodes
        // created under this version.
        env.registry.SetCompatibilityVersion(version);
        const bool repeat = version < 2.3f;
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(version));
            SPtr<NodeBase> node = env.Make(c.name);
            ASSERT_TRUE(node);
            EXPECT_EQ(FieldNames(*node), c.fields);
            EXPECT_TRUE(node->IsOfType(57) && node->IsOfType(55));
            // A dynamic_cast to a reference throws std::bad_cast when the type does not match, so
            // a node of the wrong class ends the test here instead of being read.
            auto& texture = dynamic_cast<Texture3DBase&>(*node);
            EXPECT_EQ(texture.GetRepeatSField().GetValue(), repeat);
            EXPECT_EQ(texture.GetRepeatTField().GetValue(), repeat);
            EXPECT_EQ(texture.GetRepeatRField().GetValue(), repeat);
        }
    }
    // Made after the loop, so the compatibility version is still 2.2, the last one set.
    SPtr<ImageTexture3D> image = env.Make<ImageTexture3D>("ImageTexture3D");
    EXPECT_EQ(image->resolution_changed.GetValue(), Vec3<float>(-1, -1, -1));
}

TEST_F(VolumeTexturesTest, NewUrlOrImageRebuildsAnExistingCache) {
    SPtr<ImageTexture3D> image = env.Make<ImageTexture3D>("ImageTexture3D");
    SPtr<PixelTexture3D> pixels = env.Make<PixelTexture3D>("PixelTexture3D");
    MFString url(std::string("volume.dds"));
    // Three sides of 1, one component and then a single pixel of 255. The list is stored whole,
    // header included, hence the size of 5 below.
    MF<int32_t> values(std::vector<int32_t>{1, 1, 1, 1, 255});

    // Before the first visit there is no cache to mark.
    env.Set(*image, "url", url);
    env.Set(*pixels, "image", values);
    EXPECT_EQ(image->url.GetCount(), 1u);
    EXPECT_EQ(pixels->image.GetValue().size(), 5u);

    image->SetRenderCache(std::make_unique<ImageTexture3DRenderCache>());
    pixels->SetRenderCache(std::make_unique<PixelTexture3DRenderCache>());
    // Both flags are lowered by hand, so finding them raised afterwards must be due to the two Set
    // calls.
    image->GetRenderCache()->needsUpdate = false;
    pixels->GetRenderCache()->needsUpdate = false;
    // The url and image are equal to what the nodes already hold; sending them again must still
    // mark the caches.
    env.Set(*image, "url", url);
    env.Set(*pixels, "image", values);
    EXPECT_TRUE(image->GetRenderCache()->needsUpdate);
    EXPECT_TRUE(pixels->GetRenderCache()->needsUpdate);
}

TEST_F(VolumeTexturesTest, PixelVolumeDecodesSlicesWithRowsReversed) {
    // 2 x 2 x 2, one component: slice 0 rows {1,2},{3,4}; slice 1 rows {5,6},{7,8}.
    PixelVolume volume;
    // Only the rows within a slice trade places: slice 0 becomes 3 4 1 2 and still comes before
    // slice 1.
    ASSERT_TRUE(PixelTexture3DRenderCache::Decode({2, 2, 2, 1, 1, 2, 3, 4, 5, 6, 7, 8}, volume));
    EXPECT_EQ(volume.texels, (std::vector<uint8_t>{3, 4, 1, 2, 7, 8, 5, 6}));

    // Components come from the low bytes, the first in the most significant of them.
    ASSERT_TRUE(PixelTexture3DRenderCache::Decode({1, 1, 1, 3, 0x112233}, volume));
    // The volume still held the eight texels of the first decode, so three here shows that a
    // decode replaces the texels and does not append.
    EXPECT_EQ(volume.texels, (std::vector<uint8_t>{0x11, 0x22, 0x33}));
}

TEST_F(VolumeTexturesTest, PixelVolumeRefusesHeadersThatDoNotFitTheList) {
    // Several rows are built so that a simpler check would accept them. The sides -2, -2 and 1
    // multiply to 4 and four pixels follow, so the sign itself has to be tested. 65536 x 65536 is
    // 2^32, which is 0 in 32 bits, and a list with one pixel would then look long enough. The
    // five-component row does carry its one pixel.
    const std::vector<std::vector<int32_t>> bad = {
        {},
        {1, 1, 1},
        {2, 2, 2, 1, 1, 2, 3},       // fewer pixels than announced
        {0, 1, 1, 1},                // empty side
        {-2, -2, 1, 1, 1, 2, 3, 4},  // negative sides whose product is positive
        {1, 1, 1, 5, 0},             // five components
        {65536, 65536, 65536, 4, 0}, // would wrap 32-bit products
        {4097, 1, 1, 1},             // side above the limit
    };
    for (const auto& image : bad) {
        PixelVolume volume;
        // A marker value: a refused decode must leave the caller's volume as it was, so 7 has to
        // survive.
        volume.width = 7;
        EXPECT_FALSE(PixelTexture3DRenderCache::Decode(image, volume)) << image.size();
        EXPECT_EQ(volume.width, 7);
    }
}

TEST_F(VolumeTexturesTest, ComposedVolumeTakesTexturesOnly) {
    SPtr<ComposedTexture3D> node = env.Make<ComposedTexture3D>("ComposedTexture3D");
    SPtr<NodeBase> slice = env.Make("PixelTexture3D");
    SPtr<NodeBase> material = env.Make("Material");
    MFGenericNode value(nullptr);
    value.AddNode(slice.Get());
    value.AddNode(material.Get());
    // The list mixes a texture and a material. The material is dropped on its own and the slice
    // beside it is kept; the list is not refused as a whole.
    env.Set(*node, "texture", value);
    ASSERT_EQ(node->texture.GetCount(), 1u);
    EXPECT_EQ(node->texture.GetNode(0), slice.Get());
}

} // namespace
} // namespace core::appearance_test
