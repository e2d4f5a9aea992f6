#include "render/opengl/caches/GeometryRenderCaches.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "core/fields/MF.h"
#include "core/fields/SF.h"
#include "core/nodefields/SFGenericNode.h"
#include "nodes/geometry/Box.h"
#include "nodes/geometry/Color.h"
#include "nodes/geometry/Cone.h"
#include "nodes/geometry/Cylinder.h"
#include "nodes/geometry/Coordinate.h"
#include "nodes/geometry/Disk2D.h"
#include "nodes/geometry/ElevationGrid.h"
#include "nodes/geometry/Extrusion.h"
#include "nodes/geometry/GeometryNodeClasses.h"
#include "nodes/geometry/IndexedFaceSet.h"
#include "nodes/geometry/IndexedLineSet.h"
#include "nodes/geometry/IndexedTriangleSet.h"
#include "nodes/geometry/IndexedTriangleStripSet.h"
#include "nodes/geometry/PointSet.h"
#include "nodes/geometry/Polyline2D.h"
#include "nodes/BuiltInNodeClasses.h"
#include "nodes/appearance/TextureCoordinate.h"
#include "nodes/geometry/TriangleSet2D.h"
#include "nodes/geometry/nurbs/NurbsPatchSurface.h"
#include "render/caches/ElevationGridMesh.h"
#include "render/opengl/RenderBackend.h"
#include "render/opengl/caches/HatchTextures.h"
#include "render/opengl/caches/MeshBuffers.h"
#include "support/NodeTestEnv.h"

namespace {

using namespace core;

// Keeps every buffer it is given, and the handles handed back.
class RecordingBackend : public RenderBackend {
public:
    void BeginFrame() override {}
    void EndFrame() override {}
    Handle CreateBuffer(const void* data, size_t bytes) override {
        const auto* begin = static_cast<const uint8_t*>(data);
        buffers[++next].assign(begin, begin + bytes);
        return next;
    }
    Handle CreateTexture(const TextureImage&) override { return 0; }
    Handle CreateProgram(const ProgramSource&, std::string&) override { return 0; }
    Handle CreateTarget(int32_t, int32_t, bool) override { return 0; }
    void Submit(const std::vector<DrawCommand>&) override {}
    bool ReadTargetRgb(Handle, int32_t&, int32_t&, std::vector<uint8_t>&) override { return false; }
    void Release(Resource, Handle handle) override { released.push_back(handle); }

    std::map<Handle, std::vector<uint8_t>> buffers;
    std::vector<Handle> released;
    Handle next = 0;
};

class RecordingBackendForHatches : public RecordingBackend {
public:
    Handle CreateTexture(const TextureImage& image) override {
        ++textures;
        lastImage.assign(image.texels, image.texels + image.width * image.height * image.components);
        return ++next;
    }
    int textures = 0;
    std::vector<uint8_t> lastImage;
};

struct GeometryCachesTest : testing::Test {
    GeometryCachesTest()
        : env(testsupport::NodeClasses(&AddGeometryNodeClasses),
              testsupport::NodeTestEnv::Scene::FreeStanding) {}

    // A face set over the unit square's corners.
    SPtr<IndexedFaceSet> Square(std::vector<int> coordIndex = {0, 1, 2, 3, -1}) {
        SPtr<IndexedFaceSet> faces = env.Make<IndexedFaceSet>("IndexedFaceSet");
        SPtr<Coordinate> coordinate = env.Make<Coordinate>("Coordinate");
        coordinate->point.GetValue() = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        faces->coord.SetNode(coordinate.Get());
        faces->coordIndex.GetValue() = coordIndex;
        return faces;
    }
    const MeshBuffers* Update(NodeBase& node) { return UpdateGeometryCache(node, backend, state); }

    testsupport::NodeTestEnv env;
    RecordingBackend backend;
    GeometryDrawState state;
};

TEST_F(GeometryCachesTest, RoutedChangesRebuildOnlyTheirOwnGeometry) {
    SPtr<IndexedFaceSet> changed = Square();
    SPtr<IndexedFaceSet> still = Square();
    const MeshBuffers* a = Update(*changed);
    const MeshBuffers* b = Update(*still);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->UploadCount(), 1u);
    ASSERT_EQ(a->Layout().ranges.size(), 1u);
    EXPECT_EQ(a->Layout().ranges[0].count, 6u);
    EXPECT_NE(a->Layout().normalOffset, 0u); // lit: generated normals
    Update(*changed);
    EXPECT_EQ(a->UploadCount(), 1u);

    MF<int> triangle(std::vector<int>{0, 1, 2, -1});
    testsupport::NodeTestEnv::Set(*changed, "set_coordIndex", triangle);
    Update(*changed);
    Update(*still);
    EXPECT_EQ(a->UploadCount(), 2u);
    EXPECT_EQ(b->UploadCount(), 1u);
    EXPECT_EQ(a->Layout().vertexCount + a->Layout().ranges[0].count, 3u + 3u);
    // The old buffers went back to the backend's queue.
    EXPECT_FALSE(backend.released.empty());

    // A moved point reaches the face set through its coordinate node.
    MF<Vec3<float>> moved(std::vector<Vec3<float>>{{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}});
    testsupport::NodeTestEnv::Set(*changed->coord.GetNode(), "point", moved);
    Update(*changed);
    EXPECT_EQ(a->UploadCount(), 3u);
    float x;
    std::memcpy(&x, backend.buffers.at(a->Vertices()).data() + 12, sizeof x);
    EXPECT_EQ(x, 2.0f);

    // The cache keeps no arrays once uploaded: a texture asking for coordinates rebuilds them all from
    // the fields, the moved points still in place.
    state.texturing = true;
    Update(*changed);
    EXPECT_EQ(a->UploadCount(), 4u);
    EXPECT_FALSE(a->Layout().texCoordOffsets.empty());
    std::memcpy(&x, backend.buffers.at(a->Vertices()).data() + 12, sizeof x);
    EXPECT_EQ(x, 2.0f);
}

// The cache says whether its arrays carry texture coordinates, which picking reads: a set's own, or
// ones made when a texture asks for them.
TEST_F(GeometryCachesTest, TheCacheSaysWhetherItsArraysHoldTextureCoordinates) {
    SPtr<IndexedFaceSet> plain = Square();
    ASSERT_TRUE(Update(*plain));
    EXPECT_EQ(plain->GetRenderCache()->holdsTexCoords, 0);
    state.texturing = true;
    Update(*plain);
    EXPECT_EQ(plain->GetRenderCache()->holdsTexCoords, 1);

    state.texturing = false;
    // Texture coordinate nodes are appearance classes.
    testsupport::NodeTestEnv all(BuiltInNodeClasses(), testsupport::NodeTestEnv::Scene::FreeStanding);
    SPtr<IndexedTriangleSet> own = all.Make<IndexedTriangleSet>("IndexedTriangleSet");
    SPtr<Coordinate> coordinate = all.Make<Coordinate>("Coordinate");
    coordinate->point.GetValue() = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    own->coord.SetNode(coordinate.Get());
    own->index.GetValue() = {0, 1, 2};
    SPtr<TextureCoordinate> texCoord = all.Make<TextureCoordinate>("TextureCoordinate");
    texCoord->point.GetValue() = {{0, 0}, {1, 0}, {0, 1}};
    own->texCoord.SetNode(texCoord.Get());
    ASSERT_TRUE(Update(*own));
    EXPECT_EQ(own->GetRenderCache()->holdsTexCoords, 1);
}

// Picking reads from the cache whether a set was drawn with normals (an unlit drawing makes none), and a
// grid's drawn normals from the mesh it keeps.
TEST_F(GeometryCachesTest, TheCacheSaysWhetherItsArraysHoldNormals) {
    SPtr<IndexedFaceSet> faces = Square();
    state.lighting = false;
    ASSERT_TRUE(Update(*faces));
    EXPECT_EQ(faces->GetRenderCache()->holdsNormals, 0);
    state.lighting = true;
    Update(*faces);
    EXPECT_EQ(faces->GetRenderCache()->holdsNormals, 1);

    SPtr<ElevationGrid> grid = env.Make<ElevationGrid>("ElevationGrid");
    grid->xDimension.GetValue() = 2;
    grid->zDimension.GetValue() = 2;
    grid->height.GetValue() = {0, 1, 0, 1};
    ASSERT_TRUE(Update(*grid));
    const ElevationGridMesh* drawn = grid->GetRenderCache()->drawnMesh;
    ASSERT_NE(drawn, nullptr);
    Vec3<float> normal;
    ASSERT_TRUE(drawn->NormalAt(2, 2, 0, 0, 0.25f, 0.25f, normal));
    EXPECT_NEAR(normal.x, -std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(normal.y, std::sqrt(0.5f), 1e-5f);
    // Asked of a grid of other dimensions, the drawn mesh has no answer.
    EXPECT_FALSE(drawn->NormalAt(3, 2, 0, 0, 0.25f, 0.25f, normal));
}

TEST_F(GeometryCachesTest, ColoursFollowTheTransparencyAndANewColourNode) {
    SPtr<IndexedFaceSet> faces = Square();
    state.lighting = false;
    const MeshBuffers* buffers = Update(*faces);
    state.transparency = 0.5f;
    Update(*faces);
    EXPECT_EQ(buffers->UploadCount(), 1u); // no colours, nothing carries the transparency

    SPtr<Color> color = env.Make<Color>("Color");
    color->color.GetValue() = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
    SFGenericNode node(nullptr);
    node.SetNode(color.Get());
    testsupport::NodeTestEnv::Set(*faces, "color", node);
    Update(*faces);
    EXPECT_EQ(buffers->UploadCount(), 2u);
    EXPECT_EQ(buffers->Layout().colorComponents, 4);
    state.transparency = 0.25f;
    Update(*faces);
    EXPECT_EQ(buffers->UploadCount(), 3u);
    Update(*faces);
    EXPECT_EQ(buffers->UploadCount(), 3u);
}

// A flat-shaded set drawn where flat faces look the same takes one vertex per point; the first draw that
// would see them differently (a point light, say) rebuilds it smooth, and it stays so.
TEST_F(GeometryCachesTest, FlatFacesLastUntilADrawWouldShadeThemDifferently) {
    SPtr<IndexedFaceSet> faces = Square();
    state.flatFaces = true;
    const MeshBuffers* buffers = Update(*faces);
    ASSERT_TRUE(buffers);
    EXPECT_TRUE(buffers->Layout().flatFaces);
    EXPECT_EQ(buffers->Layout().vertexCount, 4u);
    EXPECT_NE(buffers->Layout().normalOffset, 0u);
    state.flatFaces = false;
    Update(*faces);
    EXPECT_EQ(buffers->UploadCount(), 2u);
    EXPECT_FALSE(buffers->Layout().flatFaces);
    state.flatFaces = true;
    Update(*faces);
    EXPECT_EQ(buffers->UploadCount(), 2u);
    EXPECT_FALSE(buffers->Layout().flatFaces);
}

TEST_F(GeometryCachesTest, EmptyCoordIndexDrawsNothing) {
    SPtr<IndexedFaceSet> faces = Square();
    const MeshBuffers* buffers = Update(*faces);
    EXPECT_FALSE(buffers->DrawsNothing());
    MF<int> none;
    testsupport::NodeTestEnv::Set(*faces, "set_coordIndex", none);
    Update(*faces);
    EXPECT_TRUE(buffers->DrawsNothing());
}

TEST_F(GeometryCachesTest, EveryBuiltGeometryKindUploadsOnceUntilChanged) {
    SPtr<Box> box = env.Make<Box>("Box");
    SPtr<Cone> cone = env.Make<Cone>("Cone");
    SPtr<Extrusion> extrusion = env.Make<Extrusion>("Extrusion");
    SPtr<ElevationGrid> grid = env.Make<ElevationGrid>("ElevationGrid");
    grid->xDimension.GetValue() = 2;
    grid->zDimension.GetValue() = 2;
    grid->height.GetValue() = {0, 0, 0, 0};
    SPtr<IndexedTriangleStripSet> strips = env.Make<IndexedTriangleStripSet>("IndexedTriangleStripSet");
    SPtr<Coordinate> coordinate = env.Make<Coordinate>("Coordinate");
    coordinate->point.GetValue() = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    strips->coord.SetNode(coordinate.Get());
    strips->index.GetValue() = {0, 1, 2, 3};
    SPtr<IndexedLineSet> lines = env.Make<IndexedLineSet>("IndexedLineSet");
    lines->coord.SetNode(coordinate.Get());
    lines->coordIndex.GetValue() = {0, 1, 2, -1, 3, 0};
    SPtr<PointSet> points = env.Make<PointSet>("PointSet");
    points->coord.SetNode(coordinate.Get());
    SPtr<Polyline2D> polyline = env.Make<Polyline2D>("Polyline2D");
    polyline->lineSegments.GetValue() = {{0, 0}, {1, 1}};
    SPtr<TriangleSet2D> triangles2D = env.Make<TriangleSet2D>("TriangleSet2D");
    triangles2D->vertices.GetValue() = {{0, 0}, {1, 0}, {0, 1}};
    SPtr<Disk2D> disk = env.Make<Disk2D>("Disk2D");
    struct Case {
        const char* name;
        NodeBase* node;
        uint32_t vertices;
    } const cases[] = {
        {"line set", lines.Get(), 4},      {"point set", points.Get(), 4},
        {"polyline", polyline.Get(), 2},   {"triangle set 2D", triangles2D.Get(), 3},
        {"disk", disk.Get(), 0},           {"box", box.Get(), 24},
        {"cone", cone.Get(), 62},          {"extrusion", extrusion.Get(), 28},
        {"elevation grid", grid.Get(), 6}, // lit, crease 0: a normal per triangle
        {"strip set", strips.Get(), 4},
    };
    for (const Case& c : cases) {
        const MeshBuffers* buffers = Update(*c.node);
        ASSERT_TRUE(buffers) << c.name;
        if (c.vertices != 0) {
            EXPECT_EQ(buffers->Layout().vertexCount, c.vertices) << c.name;
        }
        EXPECT_FALSE(buffers->DrawsNothing()) << c.name;
        EXPECT_NE(buffers->Vertices(), 0u) << c.name;
        Update(*c.node);
        EXPECT_EQ(buffers->UploadCount(), 1u) << c.name;
    }
    const MeshBuffers* before = Update(*box);
    SF<Vec3<float>> size(Vec3<float>(1, 1, 1));
    testsupport::NodeTestEnv::Set(*box, "size", size);
    const MeshBuffers* after = Update(*box);
    EXPECT_NE(after, before);
    EXPECT_EQ(after->UploadCount(), 1u);
    EXPECT_EQ(Update(*cone)->UploadCount(), 1u);
}

// The x of a buffer's first vertex, which a box's size sets.
float FirstX(const RecordingBackend& backend, const MeshBuffers& buffers) {
    float x = 0;
    std::memcpy(&x, backend.buffers.at(buffers.Vertices()).data(), sizeof x);
    return x;
}

TEST_F(GeometryCachesTest, EqualPrimitivesShareBuffersUntilOneOfThemChanges) {
    SPtr<Box> a = env.Make<Box>("Box");
    SPtr<Box> b = env.Make<Box>("Box");
    SPtr<Box> other = env.Make<Box>("Box");
    SF<Vec3<float>> big(Vec3<float>(4, 4, 4));
    testsupport::NodeTestEnv::Set(*other, "size", big);
    const MeshBuffers* shared = Update(*a);
    ASSERT_TRUE(shared);
    EXPECT_EQ(Update(*b), shared);
    EXPECT_NE(Update(*other), shared);
    EXPECT_EQ(backend.buffers.size(), 2u);
    // A cone and a sphere of the same numbers are other shapes.
    SPtr<Cone> cone = env.Make<Cone>("Cone");
    EXPECT_NE(Update(*cone), shared);

    // One box's change shows in its next frame and in no other box.
    const float half = std::abs(FirstX(backend, *shared));
    testsupport::NodeTestEnv::Set(*a, "size", big);
    const MeshBuffers* changed = Update(*a);
    EXPECT_EQ(changed, Update(*other));
    EXPECT_EQ(Update(*b), shared);
    EXPECT_EQ(std::abs(FirstX(backend, *shared)), half);
    EXPECT_EQ(std::abs(FirstX(backend, *changed)), 2.0f);
    EXPECT_TRUE(backend.released.empty()); // b still draws from them

    // Buffers are handed back once no box draws from them.
    const RenderBackend::Handle handle = shared->Vertices();
    b = nullptr;
    EXPECT_EQ(backend.released, std::vector<RenderBackend::Handle>{handle});
}

// A cone or cylinder that leaves out a part draws without it, and never from the buffers of one that has it.
TEST_F(GeometryCachesTest, PrimitivesWithoutSomePartsDrawOnlyTheRest) {
    SPtr<Cone> whole = env.Make<Cone>("Cone");
    SPtr<Cone> sideless = env.Make<Cone>("Cone");
    SF<bool> off(false);
    testsupport::NodeTestEnv::Set(*sideless, "side", off);
    const MeshBuffers* full = Update(*whole);
    const MeshBuffers* disc = Update(*sideless);
    ASSERT_TRUE(full && disc);
    EXPECT_NE(full, disc);
    EXPECT_EQ(full->Layout().ranges.size(), 2u);
    ASSERT_EQ(disc->Layout().ranges.size(), 1u);
    EXPECT_EQ(disc->Layout().ranges[0].primitive, MeshPrimitive::TriangleFan);

    SPtr<Cylinder> open = env.Make<Cylinder>("Cylinder");
    testsupport::NodeTestEnv::Set(*open, "top", off);
    testsupport::NodeTestEnv::Set(*open, "bottom", off);
    const MeshBuffers* tube = Update(*open);
    ASSERT_TRUE(tube);
    ASSERT_EQ(tube->Layout().ranges.size(), 1u);
    EXPECT_EQ(tube->Layout().ranges[0].primitive, MeshPrimitive::QuadStrip);
}

// A backend made where a gone one stood must not be handed that one's buffers.
TEST_F(GeometryCachesTest, SharedPrimitiveBuffersStayWithTheirBackend) {
    SPtr<Box> first = env.Make<Box>("Box");
    SPtr<Box> second = env.Make<Box>("Box");
    std::optional<RecordingBackend> place;
    place.emplace();
    const MeshBuffers* old = UpdateGeometryCache(*first, *place, state);
    ASSERT_TRUE(old);
    place.reset();
    place.emplace();
    const MeshBuffers* fresh = UpdateGeometryCache(*second, *place, state);
    ASSERT_TRUE(fresh);
    EXPECT_NE(fresh, old);
    EXPECT_TRUE(fresh->UploadedTo(*place));
    EXPECT_EQ(place->buffers.count(fresh->Vertices()), 1u);
}

TEST_F(GeometryCachesTest, ANurbsSurfaceWithAPlainTextureCoordinateNodeGetsNoTextureCoordinates) {
    // Texture coordinate nodes are appearance classes.
    testsupport::NodeTestEnv all(BuiltInNodeClasses(), testsupport::NodeTestEnv::Scene::FreeStanding);
    auto surface = [&](bool plainTexCoord) {
        SPtr<NurbsPatchSurface> patch = all.Make<NurbsPatchSurface>("NurbsPatchSurface");
        SPtr<Coordinate> net = all.Make<Coordinate>("Coordinate");
        for (int v = 0; v < 3; ++v)
            for (int u = 0; u < 3; ++u)
                net->point.GetValue().push_back(Vec3<float>(static_cast<float>(u), static_cast<float>(v), 0));
        patch->controlPoint.SetNode(net.Get());
        patch->uDimension.GetValue() = 3;
        patch->vDimension.GetValue() = 3;
        patch->uOrder.GetValue() = 3;
        patch->vOrder.GetValue() = 3;
        if (plainTexCoord) {
            SPtr<TextureCoordinate> coordinates = all.Make<TextureCoordinate>("TextureCoordinate");
            patch->texCoord.SetNode(coordinates.Get());
        }
        return patch;
    };
    // Without a texCoord node the surface runs from (0, 0) to (1, 1); a TextureCoordinate gives none.
    for (const bool plain : {false, true}) {
        SPtr<NurbsPatchSurface> patch = surface(plain);
        const MeshBuffers* buffers = Update(*patch);
        ASSERT_TRUE(buffers) << plain;
        EXPECT_FALSE(buffers->DrawsNothing()) << plain;
        EXPECT_EQ(plain ? 0u : 1u, buffers->Layout().texCoordOffsets.size()) << plain;
    }
}

// A NURBS surface is tessellated with the knots its cache was made with: knots given later leave the
// next tessellation (here after a routed control net) as it was, and take effect in a new cache.
TEST_F(GeometryCachesTest, ANurbsSurfaceKeepsTheKnotsItsCacheWasMadeWith) {
    auto surface = [&](std::vector<double> uKnot) {
        SPtr<NurbsPatchSurface> patch = env.Make<NurbsPatchSurface>("NurbsPatchSurface");
        SPtr<Coordinate> net = env.Make<Coordinate>("Coordinate");
        for (int v = 0; v < 3; ++v)
            for (int u = 0; u < 4; ++u)
                net->point.GetValue().push_back(
                    Vec3<float>(static_cast<float>(u), static_cast<float>(v), u == 1 || u == 2 ? 1.0f : 0.0f));
        patch->controlPoint.SetNode(net.Get());
        patch->uDimension.GetValue() = 4;
        patch->vDimension.GetValue() = 3;
        patch->uKnot.GetValue() = std::move(uKnot);
        return patch;
    };
    const std::vector<double> early = {0, 0, 0, 0.5, 1, 1, 1};
    const std::vector<double> late = {0, 0, 0, 0.1, 1, 1, 1};
    auto vertices = [&](NurbsPatchSurface& patch) {
        const MeshBuffers* buffers = Update(patch);
        EXPECT_TRUE(buffers && !buffers->DrawsNothing());
        return buffers ? backend.buffers.at(buffers->Vertices()) : std::vector<uint8_t>();
    };
    SPtr<NurbsPatchSurface> patch = surface(early);
    const std::vector<uint8_t> made = vertices(*patch);
    ASSERT_FALSE(made.empty());
    patch->uKnot.GetValue() = late;
    auto* net = static_cast<Coordinate*>(patch->controlPoint.GetNode());
    MF<Vec3<float>> same(net->point.GetValue());
    testsupport::NodeTestEnv::Set(*net, "point", same);
    const MeshBuffers* again = Update(*patch);
    ASSERT_TRUE(again);
    EXPECT_EQ(2u, again->UploadCount());
    EXPECT_EQ(made, backend.buffers.at(again->Vertices()));
    SPtr<NurbsPatchSurface> fresh = surface(late);
    EXPECT_NE(made, vertices(*fresh));
}

// A cache that some other code left on the node, of a class other than the drawing's own, is not taken
// for the drawing's: the node draws nothing and the cache stays as it was.
TEST_F(GeometryCachesTest, ACacheOfAnotherClassIsNotTakenForTheDrawingsOwn) {
    SPtr<Box> box = env.Make<Box>("Box");
    box->SetRenderCache(std::make_unique<PrimitiveRenderFlags>());
    const PrimitiveRenderFlags* foreign = box->GetRenderCache();
    EXPECT_EQ(Update(*box), nullptr);
    EXPECT_EQ(box->GetRenderCache(), foreign);
    EXPECT_TRUE(backend.buffers.empty());
}

TEST_F(GeometryCachesTest, InvalidNodesGetNoCache) {
    SPtr<IndexedFaceSet> faces = Square();
    faces->SetFlags(NodeBase::FlagInvalid);
    EXPECT_EQ(Update(*faces), nullptr);
    EXPECT_EQ(faces->GetRenderCache(), nullptr);
}

// A world released after its engine: the caches on its nodes must not reach the backend that is gone.
TEST_F(GeometryCachesTest, BuffersOutlivingTheirBackendHandNothingBack) {
    MeshBuffers buffers;
    {
        RecordingBackend gone;
        PackedGeometry packed;
        packed.vertexBytes.assign(12, 0);
        packed.ranges.push_back({MeshPrimitive::Points, 0, 1});
        buffers.Upload(gone, packed);
        ASSERT_NE(buffers.Vertices(), 0u);
    }
    buffers.Release();
    EXPECT_EQ(buffers.Vertices(), 0u);

    // While the backend lives, the buffers go back to it.
    {
        PackedGeometry packed;
        packed.vertexBytes.assign(12, 0);
        buffers.Upload(backend, packed);
    }
    const RenderBackend::Handle handle = buffers.Vertices();
    buffers.Release();
    EXPECT_EQ(backend.released, std::vector<RenderBackend::Handle>{handle});
}

TEST(HatchTextures, OneTexturePerStyleAndBackendHandedBackAtTheEnd) {
    RecordingBackendForHatches backend;
    {
        HatchTextures hatches(backend);
        EXPECT_EQ(hatches.Texture(0), 0u);
        EXPECT_EQ(hatches.Texture(20), 0u);
        const RenderBackend::Handle first = hatches.Texture(3);
        EXPECT_NE(first, 0u);
        EXPECT_EQ(hatches.Texture(3), first);
        EXPECT_NE(hatches.Texture(4), first);
        EXPECT_EQ(backend.textures, 2);
        ASSERT_EQ(backend.lastImage.size(), 32u * 32u * 2u);
        EXPECT_EQ(backend.lastImage[0], 255); // luminance
    }
    EXPECT_EQ(backend.released.size(), 2u);
}

} // namespace
