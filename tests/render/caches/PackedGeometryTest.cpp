#include "render/caches/PackedGeometry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using core::GeometryArrays;
using core::PackedGeometry;

float FloatAt(const std::vector<uint8_t>& bytes, size_t offset) {
    float f;
    std::memcpy(&f, bytes.data() + offset, sizeof f);
    return f;
}

TEST(PackedGeometry, BlocksFollowEachOtherAndAbsentStreamsHaveOffsetZero) {
    GeometryArrays a;
    a.positions = {{1, 2, 3}, {4, 5, 6}};
    a.colors = {{0.5f, 0.5f, 0.5f, 1}, 4};             // one colour for two vertices: padded
    a.texCoordSets.push_back({{0, 0, 1, 1, 9, 9}, 2}); // one entry too many: cut
    a.indices = {0, 1, 7};
    a.AddRange(core::MeshPrimitive::Triangles, 0, 3);
    a.AddRange(core::MeshPrimitive::Points, 2, 5);
    const PackedGeometry p = PackedGeometry::Pack(a);
    EXPECT_EQ(p.vertexCount, 2u);
    EXPECT_EQ(p.normalOffset, 0u);
    EXPECT_EQ(p.colorOffset, 24u);
    EXPECT_EQ(p.colorComponents, 4);
    ASSERT_EQ(p.texCoordOffsets.size(), 1u);
    EXPECT_EQ(p.texCoordOffsets[0], 56u);
    EXPECT_EQ(p.fogCoordOffset, 0u);
    EXPECT_EQ(p.vertexBytes.size(), 72u);
    EXPECT_EQ(FloatAt(p.vertexBytes, 12), 4.0f);
    EXPECT_EQ(FloatAt(p.vertexBytes, 40), 0.0f);
    EXPECT_EQ(FloatAt(p.vertexBytes, 68), 1.0f);
    // 16-bit indices; the one past the vertices draws vertex 0.
    EXPECT_EQ(p.indexSize, 2);
    EXPECT_EQ(p.indexBytes, (std::vector<uint8_t>{0, 0, 1, 0, 0, 0}));
    // A range reaching past the indices is cut to them.
    ASSERT_EQ(p.ranges.size(), 2u);
    EXPECT_EQ(p.ranges[1].count, 1u);

    // Packed from arrays handed over: the same bytes, and every stream of the arrays freed.
    const PackedGeometry q = PackedGeometry::Pack(std::move(a));
    EXPECT_EQ(q.vertexBytes, p.vertexBytes);
    EXPECT_EQ(q.indexBytes, p.indexBytes);
    EXPECT_EQ(q.ranges.size(), 2u);
    EXPECT_EQ(a.positions.capacity() + a.colors.values.capacity() + a.texCoordSets[0].values.capacity() +
                  a.indices.capacity(),
              0u);
}

TEST(PackedGeometry, IndexWidthFollowsTheVertexCount) {
    for (const auto& [vertices, size] : {std::pair<size_t, int>{65535, 2}, {65536, 4}}) {
        GeometryArrays a;
        a.positions.resize(vertices);
        a.indices = {0, static_cast<uint32_t>(vertices - 1), 1};
        const PackedGeometry p = PackedGeometry::Pack(a);
        EXPECT_EQ(p.indexSize, size) << vertices;
        EXPECT_EQ(p.indexBytes.size(), 3u * size) << vertices;
    }
}

} // namespace
