/*
 * Checks an elevation grid node from three sides: what Validate reports and GetTriangleCount
 * returns for a table of grids, how the bounding box follows dimensions, spacing and heights, and
 * which render cache flags a delivered value raises. The validation rows write straight into the
 * fields through GetValue, while the box and cache tests deliver values with GeometryTestEnv::Set
 * so that the node's handlers run. The cache tests clear the flags before the step they look at,
 * because flags stay raised until cleared.
 */
#include "GeometryTestEnv.h"
#include "TestPropertyNodes.h"
#include "TestTextureCoordinate.h"

#include "core/fields/MF.h"
#include "core/fields/SF.h"
#include "core/math/Vec3.h"
#include "nodes/geometry/Color.h"
#include "nodes/geometry/ElevationGrid.h"
#include "nodes/geometry/Normal.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace core;
using namespace core::geometry_test;

namespace {

// Builds one grid and fills its inputs by writing field values directly, so no handler runs and no
// cache is marked. The environment is held by reference and must outlive the fixture.
struct GridFixture {
    explicit GridFixture(GeometryTestEnv& env) : env(env), grid(env.Make<ElevationGrid>("ElevationGrid")) {}
    void Size(int x, int z, size_t heights) {
        grid->xDimension.GetValue() = x;
        grid->zDimension.GetValue() = z;
        // The number of heights is independent of x and z, which lets a row ask for one height too
        // few.
        grid->height.GetValue().assign(heights, 0.0f);
    }
    void Colors(size_t count) {
        SPtr<Color> node = env.Make<Color>("Color");
        node->color.GetValue().resize(count);
        // The local pointer ends with this function, so the test relies on the grid's field to
        // keep the node alive until Validate reads it.
        grid->color.SetNode(node.Get());
    }
    void Normals(size_t count) {
        SPtr<Normal> node = env.Make<Normal>("Normal");
        node->vector.GetValue().resize(count);
        grid->normal.SetNode(node.Get());
    }
    // Switches both colours and normals from one value per vertex to one per cell. A 3 x 3 grid
    // then needs 4 values instead of 9.
    void PerCell() {
        grid->colorPerVertex.GetValue() = false;
        grid->normalPerVertex.GetValue() = false;
    }

    GeometryTestEnv& env;
    SPtr<ElevationGrid> grid;
};

struct Row {
    const char* what;
    std::function<void(GridFixture&)> setup;
    // An empty message means that Validate is expected to return no error.
    std::string message;
    // Twice the number of cells: 3 x 2 points make 2 cells and 4 triangles, 3 x 3 points make 4
    // cells and 8.
    int32_t triangles;
};

const char* kDimensions = "xDimension and zDimension must be greater than 0";

TEST(ElevationGridTest, ValidationNamesTheFirstShortfall) {
    const std::vector<Row> rows = {
        {"3 x 2 with six heights", [](GridFixture& f) { f.Size(3, 2, 6); }, "", 4},
        {"3 x 2 with five heights", [](GridFixture& f) { f.Size(3, 2, 5); }, "Not enough height values", 4},
        {"one row has no cells",
         [](GridFixture& f) {
             // 1 x 5 points form no cell, so neither the missing heights nor the single colour is
             // reported.
             f.Size(1, 5, 0);
             f.Colors(1);
         },
         "", 0},
        {"per-cell colours short",
         [](GridFixture& f) {
             f.Size(3, 3, 9);
             // Three colours for the 4 cells of a 3 x 3 grid is one short; the next row supplies
             // exactly 4.
             f.Colors(3);
             f.PerCell();
         },
         "Not enough color values", 8},
        {"per-cell colours enough",
         [](GridFixture& f) {
             f.Size(3, 3, 9);
             f.Colors(4);
             f.PerCell();
         },
         "", 8},
        {"per-vertex colours need every vertex",
         [](GridFixture& f) {
             f.Size(3, 3, 9);
             // Eight colours would cover the 4 cells, but the per-vertex default asks for 9.
             f.Colors(8);
         },
         "Not enough color values", 8},
        {"empty colour node passes",
         [](GridFixture& f) {
             f.Size(3, 3, 9);
             // An attached node with no colours counts as no colours at all, not as 9 missing
             // ones.
             f.Colors(0);
         },
         "", 8},
        {"normals per vertex",
         [](GridFixture& f) {
             f.Size(3, 3, 9);
             // Four normals would be enough per cell, so the error shows that normals are also
             // counted per vertex by default.
             f.Normals(4);
         },
         "Not enough normal values", 8},
        {"texture points short",
         [](GridFixture& f) {
             f.Size(3, 2, 6);
             // 3 x 2 points make 6 vertices, and the coordinate node offers 5.
             f.grid->texCoord.SetNode(SPtr<NodeBase>(new TestTextureCoordinate(&f.env.context, {5})).Get());
         },
         "There is less TextureCoordinate values than vertices", 4},
        {"generator never short",
         [](GridFixture& f) {
             f.Size(3, 2, 6);
             // A count of -1 stands for coordinates that are generated, so it must not be compared
             // with the 6 vertices as an ordinary number.
             f.grid->texCoord.SetNode(SPtr<NodeBase>(new TestTextureCoordinate(&f.env.context, {-1})).Get());
         },
         "", 4},
        // The cache reads fog depths and attributes per vertex too.
        {"fog depths short",
         [](GridFixture& f) {
             f.Size(3, 2, 6);
             f.grid->fogCoord.SetNode(SPtr<NodeBase>(new TestFogCoordinate(&f.env.context, 5)).Get());
         },
         "Not enough fog coordinate values", 4},
        {"attribute floats are not vertices",
         [](GridFixture& f) {
             f.Size(3, 2, 6);
             // Nine floats at 3 per vertex cover 3 vertices, not 6. Comparing the raw float count
             // with the vertex count would wrongly accept this.
             f.grid->attrib.AddNode(SPtr<NodeBase>(new TestFloatAttribute(&f.env.context, 3, 9)).Get());
         },
         "Not enough vertex attribute values", 4},
        {"numComponents outside 1..4",
         [](GridFixture& f) {
             f.Size(3, 2, 6);
             // 42 floats at 7 per vertex would cover all 6 vertices, so the component range is the
             // sole reason for the error.
             f.grid->attrib.AddNode(SPtr<NodeBase>(new TestFloatAttribute(&f.env.context, 7, 42)).Get());
         },
         "A FloatVertexAttribute has a numComponents value outside 1 to 4", 4},
        // A grid with no vertices or no cells has nothing to check and nothing to draw.
        {"new grid", [](GridFixture&) {}, "", 0},
        // Negative times negative must not pass as a positive grid.
        {"two negative dimensions", [](GridFixture& f) { f.Size(-2, -3, 6); }, kDimensions, 0},
        {"zero depth", [](GridFixture& f) { f.Size(4, 0, 0); }, "", 0},
        {"one negative dimension", [](GridFixture& f) { f.Size(-3, 4, 0); }, "", 0},
        {"products beyond 32 bits", [](GridFixture& f) { f.Size(INT_MAX, INT_MAX, 4); },
         "Not enough height values", INT32_MAX},
    };
    GeometryTestEnv env;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A fresh grid per row keeps inputs of earlier rows out; the environment is shared.
        GridFixture f(env);
        row.setup(f);
        EXPECT_EQ(f.grid->Validate().value_or(""), row.message);
        // The count is checked for rows with errors too, since it follows from the dimensions
        // alone. For INT_MAX x INT_MAX the true count does not fit in 32 bits and the result stays
        // at INT32_MAX.
        EXPECT_EQ(f.grid->GetTriangleCount(), row.triangles);
    }
}

// The box is (dimension - 1) * spacing along x and z, and lowest to highest value along y, with
// one corner of the grid at the origin.
TEST(ElevationGridTest, BoxSpansTheGridAndTheHeightRange) {
    GeometryTestEnv env;
    SPtr<ElevationGrid> grid = env.Make<ElevationGrid>("ElevationGrid");
    Vec3<float> size, centre;
    ASSERT_TRUE(grid->UpdateBounds());
    grid->GetBBoxSize(size);
    grid->GetBBoxCenter(centre);
    // A new grid has zero dimensions, so the formula gives (0 - 1) * 1 = -1. The negative size is
    // kept as it is, and the centre is half of it.
    EXPECT_EQ(size, Vec3<float>(-1, 0, -1));
    EXPECT_EQ(centre, Vec3<float>(-0.5f, 0, -0.5f));
    // The first call consumed the change, so a second one has nothing to recompute.
    EXPECT_FALSE(grid->UpdateBounds());

    SF<int> three(3), one(1);
    SF<float> two(2.0f);
    MF<float> heights(std::vector<float>{1, 3, -2});
    GeometryTestEnv::Set(*grid, "xDimension", three);
    // A new dimension alone does not mark the box as changed; the deliveries that follow bring
    // about the recomputation checked below.
    EXPECT_FALSE(grid->HasFlag(NodeBase::FlagChanged));
    GeometryTestEnv::Set(*grid, "zDimension", one);
    GeometryTestEnv::Set(*grid, "xSpacing", two);
    GeometryTestEnv::Set(*grid, "set_height", heights);
    // A value sent to set_height lands in the height field and also stays readable in set_height.
    EXPECT_EQ(grid->height.GetValue(), heights.GetValue());
    EXPECT_EQ(grid->set_height.GetValue(), heights.GetValue());
    ASSERT_TRUE(grid->UpdateBounds());
    grid->GetBBoxSize(size);
    grid->GetBBoxCenter(centre);
    // x is (3 - 1) * 2 = 4, y runs from -2 to 3 and so spans 5 around 0.5, and z is (1 - 1) *
    // spacing = 0.
    EXPECT_EQ(size, Vec3<float>(4, 5, 0));
    EXPECT_EQ(centre, Vec3<float>(2, 0.5f, 0));
}

TEST(ElevationGridTest, HeightsAndNewPropertyNodesMakeTheCacheRebuild) {
    GeometryTestEnv env;
    SPtr<ElevationGrid> grid = env.Make<ElevationGrid>("ElevationGrid");
    // Without a cache nothing is marked, and nothing fails.
    grid->OnChildChanged(29, 0);
    auto* cache = new ElevationGridRenderFlags();
    // The grid takes ownership here. The raw pointer is kept to read the flags and is valid as
    // long as the grid keeps this cache.
    grid->SetRenderCache(std::unique_ptr<ElevationGridRenderFlags>(cache));
    grid->UpdateBounds();
    // Starts from lowered flags, so that what is seen later comes from the deliveries below.
    cache->Clear();

    SF<float> spacing(3.0f);
    GeometryTestEnv::Set(*grid, "zSpacing", spacing);
    EXPECT_TRUE(grid->HasFlag(NodeBase::FlagChanged));
    // Spacing affects the box but raises no cache flag.
    EXPECT_EQ(cache->changed, 0);

    MF<float> heights(std::vector<float>{1, 2});
    GeometryTestEnv::Set(*grid, "height", heights);
    EXPECT_EQ(cache->changed, 1);
    EXPECT_EQ(cache->heightChanged, 1);
    EXPECT_EQ(cache->colorChanged, 0);

    // Pairs a field name with a pointer to the flag member it should raise, so one loop can cover
    // the four node fields.
    const std::vector<std::pair<const char*, ElevationGridRenderFlags::Flag>> nodes = {
        {"color", &ElevationGridRenderFlags::colorChanged},
        {"normal", &ElevationGridRenderFlags::normalChanged},
        {"texCoord", &ElevationGridRenderFlags::texCoordChanged},
        {"fogCoord", &ElevationGridRenderFlags::fogCoordChanged},
    };
    for (const auto& [field, flag] : nodes) {
        cache->Clear();
        SFNodeDataType<47> value(nullptr);
        value.SetNode(env.Make("Color").Get());
        GeometryTestEnv::Set(*grid, field, value);
        // A node outside the field's category is refused and marks nothing.
        EXPECT_EQ(cache->changed, std::string(field) == "color" ? 1 : 0) << field;
        // The specific flag and the general one must agree, both raised for color and both down
        // for the refused deliveries.
        EXPECT_EQ(cache->*flag, cache->changed) << field;
        cache->Clear();
        // An empty delivery is accepted by all four fields and marks the cache, even where the
        // Color node was refused and the field was empty already.
        SFNodeDataType<47> none(nullptr);
        GeometryTestEnv::Set(*grid, field, none);
        EXPECT_EQ(cache->changed, 1) << field;
        EXPECT_EQ(cache->*flag, 1) << field;
    }
    cache->Clear();
    // An empty attribute list marks the cache as well.
    MFNodeDataType<47> attributes(nullptr);
    GeometryTestEnv::Set(*grid, "attrib", attributes);
    EXPECT_EQ(cache->attribChanged, 1);

    cache->Clear();
    // The first argument selects the flag: 44 raises the height flag, 204 the texture coordinate
    // flag, and 64 below raises none.
    grid->OnChildChanged(44, 0);
    EXPECT_EQ(cache->heightChanged, 1);
    cache->Clear();
    grid->OnChildChanged(204, 3);
    EXPECT_EQ(cache->texCoordChanged, 1);
    cache->Clear();
    grid->OnChildChanged(64, 0);
    EXPECT_EQ(cache->changed, 0);
}

} // namespace
