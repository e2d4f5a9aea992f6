#include "GeometryTestEnv.h"
#include "TestPropertyNodes.h"
#include "TestTextureCoordinate.h"

#include "core/fields/MF.h"
#include "core/math/Vec3.h"
#include "nodes/geometry/Color.h"
#include "nodes/geometry/Coordinate.h"
#include "nodes/geometry/IndexedTriangleFanSet.h"
#include "nodes/geometry/IndexedTriangleSet.h"
#include "nodes/geometry/IndexedTriangleStripSet.h"
#include "nodes/geometry/Normal.h"
#include "nodes/geometry/TriangleFanSet.h"
#include "nodes/geometry/TriangleSet.h"
#include "nodes/geometry/TriangleStripSet.h"
#include "render/caches/GeometryRenderFlags.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace core;
using namespace core::geometry_test;

namespace {

// A set of the named class and the property nodes a row gives it.
struct SetFixture {
    SetFixture(GeometryTestEnv& env, const char* name) : env(env) {
        set = env.Make<ComposedGeometryBase>(name);
    }
    void Points(size_t count) {
        SPtr<Coordinate> node = env.Make<Coordinate>("Coordinate");
        for (size_t i = 0; i < count; ++i)
            node->point.GetValue().push_back(Vec3<float>(static_cast<float>(i), 0, 0));
        Hold(set->GetCoord(), node.Get());
    }
    void Colors(size_t count) {
        SPtr<Color> node = env.Make<Color>("Color");
        node->color.GetValue().resize(count);
        Hold(set->GetColor(), node.Get());
    }
    void Normals(size_t count) {
        SPtr<Normal> node = env.Make<Normal>("Normal");
        node->vector.GetValue().resize(count);
        Hold(set->GetNormal(), node.Get());
    }
    void TexCoords(std::vector<int64_t> counts) {
        Hold(set->GetTexCoord(),
             SPtr<NodeBase>(new TestTextureCoordinate(&env.context, std::move(counts))).Get());
    }
    void Fog(size_t depths) {
        Hold(set->GetFogCoord(), SPtr<NodeBase>(new TestFogCoordinate(&env.context, depths)).Get());
    }
    void Attribute(int components, size_t floats) {
        static_cast<MFGenericNode*>(set->GetAttrib())
            ->AddNode(SPtr<NodeBase>(new TestFloatAttribute(&env.context, components, floats)).Get());
    }
    void PerFace() {
        static_cast<SF<bool>*>(set->GetColorPerVertex())->GetValue() = false;
        static_cast<SF<bool>*>(set->GetNormalPerVertex())->GetValue() = false;
    }
    void Counts(std::vector<int> counts) {
        MF<int>* field = static_cast<MF<int>*>(set->GetField(set->GetFieldIndex("fanCount")));
        if (!field)
            field = static_cast<MF<int>*>(set->GetField(set->GetFieldIndex("stripCount")));
        field->GetValue() = std::move(counts);
    }
    void Index(std::vector<int> values) {
        static_cast<MF<int>*>(set->GetField(set->GetFieldIndex("index")))->GetValue() = std::move(values);
    }
    static void Hold(NodeField* field, NodeBase* node) { static_cast<SFGenericNode*>(field)->SetNode(node); }

    GeometryTestEnv& env;
    SPtr<ComposedGeometryBase> set;
};

struct Row {
    const char* node;
    const char* what;
    std::function<void(SetFixture&)> setup;
    std::string message;
    uint32_t triangles;
};

const char* kAttribText =
    "There is less available values in one of the specified vertex attributes than Coordinates";

TEST(TriangleSetsTest, ValidationNamesTheFirstShortfall) {
    const std::vector<Row> rows = {
        {"TriangleSet", "no coordinate node", [](SetFixture&) {}, "", 0},
        {"TriangleSet", "empty coordinate node",
         [](SetFixture& f) {
             f.Points(0);
             f.Colors(1);
         },
         "", 0},
        {"TriangleSet", "seven points", [](SetFixture& f) { f.Points(7); }, "", 2},
        {"TriangleSet", "one colour per face short",
         [](SetFixture& f) {
             f.Points(6);
             f.Colors(1);
             f.PerFace();
         },
         "There is less Color values available than the number of triangles", 2},
        {"TriangleSet", "two colours per face",
         [](SetFixture& f) {
             f.Points(6);
             f.Colors(2);
             f.PerFace();
         },
         "", 2},
        {"TriangleSet", "five colours per vertex",
         [](SetFixture& f) {
             f.Points(6);
             f.Colors(5);
         },
         "There is less Color values than Coordinates", 2},
        {"TriangleSet", "colours checked before normals",
         [](SetFixture& f) {
             f.Points(6);
             f.Colors(5);
             f.Normals(1);
         },
         "There is less Color values than Coordinates", 2},
        {"TriangleSet", "normals per vertex",
         [](SetFixture& f) {
             f.Points(6);
             f.Normals(5);
         },
         "There is less Normal values than Coordinates", 2},
        {"TriangleSet", "normals per face",
         [](SetFixture& f) {
             f.Points(6);
             f.Normals(1);
             f.PerFace();
         },
         "There is less Normal values available than the number of triangles", 2},
        {"TriangleSet", "empty nodes never fail",
         [](SetFixture& f) {
             f.Points(6);
             f.Colors(0);
             f.Normals(0);
             f.Fog(0);
             f.Attribute(3, 0);
         },
         "", 2},
        {"TriangleSet", "texture coordinates with no points",
         [](SetFixture& f) {
             f.Points(6);
             f.TexCoords({0});
         },
         "There is less TextureCoordinate values than Coordinates", 2},
        {"TriangleSet", "generator and a short child",
         [](SetFixture& f) {
             f.Points(6);
             f.TexCoords({-1, 6, 5});
         },
         "There is less TextureCoordinate values than Coordinates", 2},
        {"TriangleSet", "generator alone",
         [](SetFixture& f) {
             f.Points(6);
             f.TexCoords({-1});
         },
         "", 2},
        {"TriangleSet", "fog depths short",
         [](SetFixture& f) {
             f.Points(6);
             f.Fog(5);
         },
         "There is less FogCoordinate values than Coordinates", 2},
        // Nine floats of three components cover three vertices, not six.
        {"TriangleSet", "attribute counts vertices",
         [](SetFixture& f) {
             f.Points(6);
             f.Attribute(3, 9);
         },
         kAttribText, 2},
        {"TriangleSet", "attribute covering every vertex",
         [](SetFixture& f) {
             f.Points(6);
             f.Attribute(3, 18);
         },
         "", 2},
        {"TriangleSet", "smallest attribute decides",
         [](SetFixture& f) {
             f.Points(6);
             f.Attribute(1, 6);
             f.Attribute(2, 10);
         },
         kAttribText, 2},
        {"TriangleSet", "numComponents outside 1..4",
         [](SetFixture& f) {
             f.Points(6);
             f.Attribute(5, 60);
         },
         "A FloatVertexAttribute has a numComponents value outside 1 to 4", 2},
        {"TriangleSet", "numComponents 0",
         [](SetFixture& f) {
             f.Points(6);
             f.Attribute(0, 60);
         },
         "A FloatVertexAttribute has a numComponents value outside 1 to 4", 2},
        {"TriangleFanSet", "negative entry without coordinates",
         [](SetFixture& f) {
             f.Counts({3, -1});
         },
         "fanCount contains negative values", 0},
        {"TriangleFanSet", "short fan",
         [](SetFixture& f) {
             f.Counts({2, 5});
         },
         "fanCount element [0] contains a value less than three", 0},
        {"TriangleFanSet", "too few points",
         [](SetFixture& f) {
             f.Points(6);
             f.Counts({4, 3});
         },
         "There is less Coordinates values than required by the fanCount", 3},
        {"TriangleFanSet", "enough points",
         [](SetFixture& f) {
             f.Points(7);
             f.Counts({4, 3});
         },
         "", 3},
        {"TriangleFanSet", "colours per vertex",
         [](SetFixture& f) {
             f.Points(7);
             f.Counts({4, 3});
             f.Colors(6);
         },
         "There is less Color values than required by the fanCount", 3},
        {"TriangleFanSet", "attribute vertices",
         [](SetFixture& f) {
             f.Points(7);
             f.Counts({4, 3});
             f.Attribute(2, 12);
         },
         "There is less available values in one of the specified vertex attributes than required by the "
         "fanCount",
         3},
        {"TriangleFanSet", "empty count list requires nothing",
         [](SetFixture& f) {
             f.Points(3);
             f.Colors(1);
         },
         "", 0},
        // Entries whose sum wraps 32 bits must not look like a few vertices.
        {"TriangleFanSet", "sum beyond 32 bits",
         [](SetFixture& f) {
             f.Points(7);
             f.Counts({INT_MAX, INT_MAX, 4});
         },
         "There is less Coordinates values than required by the fanCount", 0},
        {"TriangleStripSet", "per-face colours short",
         [](SetFixture& f) {
             f.Points(5);
             f.Counts({5});
             f.Colors(2);
             f.PerFace();
         },
         "There is less Color values available than the number of triangles", 3},
        {"TriangleStripSet", "per-face colours enough",
         [](SetFixture& f) {
             f.Points(5);
             f.Counts({5});
             f.Colors(3);
             f.PerFace();
         },
         "", 3},
        {"TriangleStripSet", "short strip",
         [](SetFixture& f) {
             f.Counts({3, 3, 1});
         },
         "stripCount element [2] contains a value less than three", 0},
        {"TriangleStripSet", "texture coordinates",
         [](SetFixture& f) {
             f.Points(5);
             f.Counts({5});
             f.TexCoords({4});
         },
         "There is less TextureCoordinate values than required by the stripCount", 3},
        {"TriangleStripSet", "fog",
         [](SetFixture& f) {
             f.Points(5);
             f.Counts({5});
             f.Fog(4);
         },
         "There is less FogCoordinate values than required by the stripCount", 3},
        {"TriangleStripSet", "normals",
         [](SetFixture& f) {
             f.Points(5);
             f.Counts({5});
             f.Normals(4);
         },
         "There is less Normal values than required by the stripCount", 3},
    };
    GeometryTestEnv env;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.node) + ": " + row.what);
        SetFixture f(env, row.node);
        row.setup(f);
        EXPECT_EQ(f.set->Validate().value_or(""), row.message);
        if (row.triangles) {
            EXPECT_EQ(f.set->GetFaceCount(), row.triangles);
        }
    }
}

const char* kFanText = "Each trianglefan must have at least three vertices";
const char* kIndexTooLarge = "The index field includes indexes larger than the size of the available ";

TEST(TriangleSetsTest, IndexedSetsValidateTheirIndices) {
    const std::string large = kIndexTooLarge;
    const std::vector<Row> rows = {
        {"IndexedTriangleSet", "-1 is no separator",
         [](SetFixture& f) {
             f.Points(3);
             f.Index({0, 1, 2, -1});
         },
         "The index field includes negative values", 0},
        {"IndexedTriangleSet", "extra indices unreported",
         [](SetFixture& f) {
             f.Points(3);
             f.Index({0, 1, 2, 0, 1});
         },
         "", 1},
        {"IndexedTriangleSet", "index equal to point count",
         [](SetFixture& f) {
             f.Points(3);
             f.Index({0, 1, 3});
         },
         large + "Cooordinate values", 1},
        {"IndexedTriangleSet", "empty index with anything",
         [](SetFixture& f) {
             f.Points(3);
             f.Colors(1);
         },
         "", 0},
        {"IndexedTriangleSet", "colours per vertex must exceed the largest index",
         [](SetFixture& f) {
             f.Points(3);
             f.Index({0, 1, 2});
             f.Colors(2);
         },
         large + "Color values", 1},
        {"IndexedTriangleSet", "colours per face",
         [](SetFixture& f) {
             f.Points(3);
             f.Index({0, 1, 2, 2, 1, 0});
             f.Colors(1);
             f.PerFace();
         },
         "There is less Color values available than the number of triangles", 2},
        {"IndexedTriangleSet", "normals per vertex",
         [](SetFixture& f) {
             f.Points(3);
             f.Index({0, 1, 2});
             f.Normals(2);
         },
         large + "Normal values", 1},
        {"IndexedTriangleSet", "texture points equal to the largest index",
         [](SetFixture& f) {
             f.Points(3);
             f.Index({0, 1, 2});
             f.TexCoords({2});
         },
         large + "TextureCoordinate values", 1},
        {"IndexedTriangleSet", "one more texture point",
         [](SetFixture& f) {
             f.Points(3);
             f.Index({0, 1, 2});
             f.TexCoords({3});
         },
         "", 1},
        {"IndexedTriangleSet", "fog",
         [](SetFixture& f) {
             f.Points(3);
             f.Index({0, 1, 2});
             f.Fog(2);
         },
         large + "FogCoordinate values", 1},
        {"IndexedTriangleSet", "attribute vertices, not floats",
         [](SetFixture& f) {
             f.Points(3);
             f.Index({0, 1, 2});
             f.Attribute(4, 8);
         },
         "The index field includes indexes larger than the size the available values in one of the specified "
         "vertex attributes",
         1},
        {"IndexedTriangleFanSet", "-1 separates",
         [](SetFixture& f) {
             f.Points(3);
             f.Index({0, 1, 2, -1});
         },
         "", 1},
        {"IndexedTriangleFanSet", "short last fan",
         [](SetFixture& f) {
             f.Index({0, 1, 2, -1, 3, 4});
         },
         kFanText, 0},
        {"IndexedTriangleFanSet", "leading -1",
         [](SetFixture& f) {
             f.Index({-1, 0, 1, 2});
         },
         kFanText, 0},
        {"IndexedTriangleFanSet", "two -1 in a row",
         [](SetFixture& f) {
             f.Index({0, 1, 2, -1, -1});
         },
         kFanText, 0},
        {"IndexedTriangleFanSet", "two fans",
         [](SetFixture& f) {
             f.Points(7);
             f.Index({0, 1, 2, 3, -1, 4, 5, 6});
         },
         "", 3},
        {"IndexedTriangleFanSet", "value below -1",
         [](SetFixture& f) {
             f.Points(7);
             f.Index({0, 1, -2, 3});
         },
         "The index field includes negative values other than -1", 0},
        {"IndexedTriangleFanSet", "coordinate text",
         [](SetFixture& f) {
             f.Points(3);
             f.Index({0, 1, 3});
         },
         "The coordIndex field includes indexes larger than the size of the available Cooordinate values", 1},
        {"IndexedTriangleStripSet", "short strip",
         [](SetFixture& f) {
             f.Index({0, 1});
         },
         "Each trianglestrip must have at least three vertices", 0},
        {"IndexedTriangleStripSet", "normals per face",
         [](SetFixture& f) {
             f.Points(4);
             f.Index({0, 1, 2, 3});
             f.Normals(1);
             f.PerFace();
         },
         "There is less Normal values available than the number of triangles", 2},
    };
    GeometryTestEnv env;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.node) + ": " + row.what);
        SetFixture f(env, row.node);
        row.setup(f);
        EXPECT_EQ(f.set->Validate().value_or(""), row.message);
        if (row.triangles) {
            EXPECT_EQ(f.set->GetFaceCount(), row.triangles);
        }
    }
    // Validating again counts the same triangles.
    SetFixture fans(env, "IndexedTriangleFanSet");
    fans.Index({0, 1, 2, 3});
    fans.set->Validate();
    fans.set->Validate();
    EXPECT_EQ(fans.set->GetFaceCount(), 2u);
}

TEST(TriangleSetsTest, QuadAndPatchSetsValidateByQuads) {
    const std::string large = kIndexTooLarge;
    const std::vector<Row> rows = {
        {"QuadSet", "eight points", [](SetFixture& f) { f.Points(8); }, "", 4},
        {"QuadSet", "seven points", [](SetFixture& f) { f.Points(7); }, "", 2},
        {"QuadSet", "one colour per face",
         [](SetFixture& f) {
             f.Points(8);
             f.Colors(1);
             f.PerFace();
         },
         "There is less Color values available than the number of quads", 4},
        {"QuadSet", "two colours per face",
         [](SetFixture& f) {
             f.Points(8);
             f.Colors(2);
             f.PerFace();
         },
         "", 4},
        {"QuadSet", "seven colours per vertex",
         [](SetFixture& f) {
             f.Points(8);
             f.Colors(7);
         },
         "There is less Color values than Coordinates", 4},
        {"QuadSet", "normals per face",
         [](SetFixture& f) {
             f.Points(8);
             f.Normals(1);
             f.PerFace();
         },
         "There is less Normal values available than the number of quads", 4},
        {"QuadSet", "attribute vertices",
         [](SetFixture& f) {
             f.Points(8);
             f.Attribute(4, 28);
         },
         kAttribText, 4},
        {"PatchSet", "quad rule",
         [](SetFixture& f) {
             f.Points(6);
             f.Colors(1);
             f.PerFace();
         },
         "", 2},
        {"PatchSet", "no coordinate node", [](SetFixture&) {}, "", 0},
        {"IndexedQuadSet", "-1 is no separator",
         [](SetFixture& f) {
             f.Points(4);
             f.Index({0, 1, 2, 3, -1});
         },
         "The index field includes negative values", 0},
        {"IndexedQuadSet", "index equal to point count",
         [](SetFixture& f) {
             f.Points(4);
             f.Index({0, 1, 2, 4});
         },
         "The coordIndex field includes indexes larger than the size of the available Cooordinate values", 2},
        {"IndexedQuadSet", "colours per face",
         [](SetFixture& f) {
             f.Points(4);
             f.Index({0, 1, 2, 3});
             f.Colors(0);
             f.Normals(0);
             f.PerFace();
         },
         "", 2},
        {"IndexedQuadSet", "texture points",
         [](SetFixture& f) {
             f.Points(4);
             f.Index({0, 1, 2, 3});
             f.TexCoords({3});
         },
         large + "TextureCoordinate values", 2},
        // The cache reads fog depths and attributes by index, so these are checked as well.
        {"IndexedQuadSet", "fog depths short",
         [](SetFixture& f) {
             f.Points(4);
             f.Index({0, 1, 2, 3});
             f.Fog(3);
         },
         large + "FogCoordinate values", 2},
        {"IndexedPatchSet", "attribute values short",
         [](SetFixture& f) {
             f.Points(4);
             f.Index({0, 1, 2, 3});
             f.Attribute(1, 3);
         },
         "The index field includes indexes larger than the size the available values in one of the specified "
         "vertex attributes",
         2},
        {"IndexedPatchSet", "normals per face",
         [](SetFixture& f) {
             f.Points(8);
             f.Index({0, 1, 2, 3, 4, 5, 6, 7});
             f.Normals(1);
             f.PerFace();
         },
         "There is less Normal values available than the number of quads", 4},
    };
    GeometryTestEnv env;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.node) + ": " + row.what);
        SetFixture f(env, row.node);
        row.setup(f);
        EXPECT_EQ(f.set->Validate().value_or(""), row.message);
        EXPECT_EQ(f.set->GetFaceCount(), row.triangles);
    }
    // patchVertices is read at every draw: stored and sent, nothing marked.
    for (const char* name : {"PatchSet", "IndexedPatchSet"}) {
        SetFixture f(env, name);
        f.set->UpdateBounds();
        SF<int> four(4);
        GeometryTestEnv::Set(*f.set, "patchVertices", four);
        EXPECT_TRUE(f.set->GetField(f.set->GetFieldIndex("patchVertices"))->Equals(four)) << name;
        EXPECT_FALSE(f.set->HasFlag(NodeBase::FlagChanged)) << name;
    }
}

TEST(TriangleSetsTest, IndexedBoxCoversIndexedPointsAndSetIndexRebuilds) {
    GeometryTestEnv env;
    SetFixture f(env, "IndexedTriangleSet");
    f.Points(0);
    auto* coordinate = static_cast<Coordinate*>(static_cast<SFGenericNode*>(f.set->GetCoord())->GetNode());
    coordinate->point.GetValue() = {{0, 0, 0}, {5, 5, 5}, {1, 1, 1}};
    auto* cache = new GeometryRenderFlags();
    static_cast<IndexedTriangleSet&>(*f.set).SetRenderCache(std::unique_ptr<GeometryRenderFlags>(cache));
    f.set->UpdateBounds();
    cache->Clear();
    MF<int> indices(std::vector<int>{0, 2, -1, 7});
    GeometryTestEnv::Set(*f.set, "set_index", indices);
    EXPECT_EQ(static_cast<IndexedTriangleSet&>(*f.set).index.GetValue(), indices.GetValue());
    EXPECT_EQ(cache->changed, 1);
    EXPECT_EQ(cache->coordChanged, 1);
    Vec3<float> size, centre;
    EXPECT_TRUE(f.set->UpdateBounds());
    f.set->GetBBoxSize(size);
    f.set->GetBBoxCenter(centre);
    EXPECT_EQ(size, Vec3<float>(1, 1, 1));
    EXPECT_EQ(centre, Vec3<float>(0.5f, 0.5f, 0.5f));
    MF<int> none(std::vector<int>{-1, 9});
    GeometryTestEnv::Set(*f.set, "index", none);
    EXPECT_TRUE(f.set->UpdateBounds());
    f.set->GetBBoxSize(size);
    f.set->GetBBoxCenter(centre);
    EXPECT_EQ(size, Vec3<float>());
    EXPECT_EQ(centre, Vec3<float>());
}

TEST(TriangleSetsTest, BoxCoversEveryPoint) {
    GeometryTestEnv env;
    for (const char* name : {"TriangleSet", "TriangleFanSet", "TriangleStripSet"}) {
        SCOPED_TRACE(name);
        SetFixture f(env, name);
        Vec3<float> size(9, 9, 9), centre(9, 9, 9);
        EXPECT_TRUE(f.set->UpdateBounds());
        f.set->GetBBoxSize(size);
        EXPECT_EQ(size, Vec3<float>());
        EXPECT_FALSE(f.set->UpdateBounds());
        SPtr<Coordinate> coordinate = env.Make<Coordinate>("Coordinate");
        coordinate->point.GetValue() = {{0, 0, 0}, {2, 0, 0}, {0, 4, -2}};
        SFNodeDataType<47> value(nullptr);
        value.SetNode(coordinate.Get());
        GeometryTestEnv::Set(*f.set, "coord", value);
        EXPECT_TRUE(f.set->UpdateBounds());
        f.set->GetBBoxSize(size);
        f.set->GetBBoxCenter(centre);
        EXPECT_EQ(size, Vec3<float>(2, 4, 2));
        EXPECT_EQ(centre, Vec3<float>(1, 2, -1));
    }
}

TEST(TriangleSetsTest, NewPropertyNodesAndCountsMakeTheCacheRebuild) {
    GeometryTestEnv env;
    SetFixture f(env, "TriangleStripSet");
    auto& strips = static_cast<TriangleStripSet&>(*f.set);
    auto* cache = new GeometryRenderFlags();
    strips.SetRenderCache(std::unique_ptr<GeometryRenderFlags>(cache));
    cache->Clear();
    SFNodeDataType<47> normal(nullptr);
    normal.SetNode(env.Make("Normal").Get());
    GeometryTestEnv::Set(strips, "normal", normal);
    EXPECT_EQ(cache->changed, 1);
    EXPECT_EQ(cache->normalChanged, 1);
    cache->Clear();
    MF<int> counts(std::vector<int>{3, 4});
    GeometryTestEnv::Set(strips, "stripCount", counts);
    EXPECT_EQ(strips.stripCount.GetValue(), counts.GetValue());
    EXPECT_EQ(cache->changed, 1);
    EXPECT_TRUE(strips.HasFlag(NodeBase::FlagChanged));
    cache->Clear();
    strips.OnChildChanged(204, 0);
    EXPECT_EQ(cache->texCoordChanged, 1);
}

} // namespace
