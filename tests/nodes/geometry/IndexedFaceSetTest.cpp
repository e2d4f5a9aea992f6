/*
 * Tests the index-list helpers and the IndexedFaceSet node: its validation messages, its bounding
 * box, and the render flags raised by its events and by changes in its children. FaceSetFixture
 * makes a face set to which a test adds points, colours, normals or texture coordinates as needed.
 * The validation and event tests are driven by tables and use a new fixture for each row, so rows
 * do not affect each other. The flag tests hand a GeometryRenderFlags object to the face set,
 * clear it before each change and then check which flag went up and, for events, that no other
 * did.
 */
#include "GeometryTestEnv.h"
#include "TestTextureCoordinate.h"

#include "core/fields/MF.h"
#include "core/fields/SF.h"
#include "core/math/Color3.h"
#include "core/math/Vec3.h"
#include "nodes/geometry/Color.h"
#include "nodes/geometry/Coordinate.h"
#include "nodes/geometry/IndexLists.h"
#include "nodes/geometry/IndexedFaceSet.h"
#include "nodes/geometry/Normal.h"
#include "render/caches/GeometryRenderFlags.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace core;
using namespace core::geometry_test;

namespace {

using Ints = std::vector<int>;

// A face set over a Coordinate of `points` points, with optional colour and normal nodes.
struct FaceSetFixture {
    // The new face set has no child nodes until one of the methods below is called. Inside the
    // body env means the parameter, which is the same object as the member.
    explicit FaceSetFixture(GeometryTestEnv& env) : env(env) {
        faces = env.Make<IndexedFaceSet>("IndexedFaceSet");
    }

    // Puts point i at (i, 0, 0), so the extent of a box along x tells which points were counted:
    // points 1 to 3 give a width of 2.
    void Points(size_t count) {
        SPtr<Coordinate> coordinate = env.Make<Coordinate>("Coordinate");
        for (size_t i = 0; i < count; ++i)
            coordinate->point.GetValue().push_back(Vec3<float>(static_cast<float>(i), 0, 0));
        // The local SPtr ends with this method, so from then on the node lives through the coord
        // field.
        faces->coord.SetNode(coordinate.Get());
    }
    // Only the number of colours matters here; the values are default ones. Colors(0) still
    // attaches a node, which is a different case from having no colour node.
    void Colors(size_t count) {
        SPtr<Color> node = env.Make<Color>("Color");
        node->color.GetValue().resize(count);
        faces->color.SetNode(node.Get());
    }
    void Normals(size_t count) {
        SPtr<Normal> node = env.Make<Normal>("Normal");
        node->vector.GetValue().resize(count);
        faces->normal.SetNode(node.Get());
    }
    // One count per texture set. A count of -1 stands for a set without an upper bound, as the
    // generator row uses it.
    void TexCoords(std::vector<int64_t> counts) {
        SPtr<NodeBase> node(new TestTextureCoordinate(&env.context, std::move(counts)));
        faces->texCoord.SetNode(node.Get());
    }
    // Turns "no error" into an empty string, so a row that expects "" expects a valid mesh.
    std::string Message() { return faces->Validate().value_or(""); }

    // Held by reference, so the environment must outlive the fixture; the tests declare it first.
    GeometryTestEnv& env;
    SPtr<IndexedFaceSet> faces;
};

// Pins down the edge cases of the helpers: open last polygons, lists without indices, and long
// lists.
TEST(IndexListsTest, PolygonCountsAndLargestIndices) {
    // The last polygon counts although no -1 closes it, while in the next line the closing -1 does
    // not open a further, empty polygon.
    EXPECT_EQ(IndexLists::CountPolygons({0, 1, 2, -1, 2, 3, 0}), 2u);
    EXPECT_EQ(IndexLists::CountPolygons({0, 1, 2, -1}), 1u);
    EXPECT_EQ(IndexLists::CountPolygons({}), 0u);
    // The second argument says at which -1 to stop. The first -1 comes after 0 and 5, so the 9
    // behind it is left out and the result is 5.
    EXPECT_EQ(IndexLists::LargestUpToPolygon({0, 5, -1, 9, -1}, 1), 5);
    // With no real index in the list the result is 0, not -1.
    EXPECT_EQ(IndexLists::LargestUpToPolygon({-1, -1}, 2), 0);
    // A count of 0 does not mean that nothing is read: the 7 is still found.
    EXPECT_EQ(IndexLists::LargestUpToPolygon({7, -1}, 0), 7);
    // Long lists: the n-th -1 inside a later stretch, at its very end, or never reached.
    std::vector<int> triangles;
    // Polygon n, counted from 1, is n-1, n, n+1, so the largest index up to polygon n is n+1. The
    // loop writes 12000 values.
    for (int i = 0; i < 3000; ++i)
        triangles.insert(triangles.end(), {i, i + 1, i + 2, -1});
    EXPECT_EQ(IndexLists::LargestUpToPolygon(triangles, 700), 701);
    // The 256th -1 is the 1024th value of the list, as each triangle takes four.
    EXPECT_EQ(IndexLists::LargestUpToPolygon(triangles, 256), 257);
    EXPECT_EQ(IndexLists::LargestUpToPolygon(triangles, 3000), 3001);
    // Adds an index after the 3000th -1. Stopping at 3000 must not see it, but asking for a 3001st
    // -1 that never comes reads to the end and returns it.
    triangles.push_back(99999);
    EXPECT_EQ(IndexLists::LargestUpToPolygon(triangles, 3000), 3001);
    EXPECT_EQ(IndexLists::LargestUpToPolygon(triangles, 3001), 99999);
    // Values past the length of the second list are ignored, here 3 and 4.
    EXPECT_TRUE(IndexLists::MatchesCoordIndex({0, 1, 2, -1, 3, 4}, {0, 1, 2, -1}));
    // An index may stand where the second list has its final -1.
    EXPECT_TRUE(IndexLists::MatchesCoordIndex({0, 1, 2, 7}, {0, 1, 2, -1}));
    // The reverse is refused: a -1 in the first list faces the index 1 in the second.
    EXPECT_FALSE(IndexLists::MatchesCoordIndex({0, -1, 2}, {0, 1, 2}));
    // The first list must not be the shorter one.
    EXPECT_FALSE(IndexLists::MatchesCoordIndex({0, 1}, {0, 1, 2, -1}));
}

// One mesh and the message it must produce.
struct ValidationRow {
    const char* what;
    // Fills a new fixture; it runs once, just before the mesh is validated.
    std::function<void(FaceSetFixture&)> setup;
    // The full text, or empty for a mesh that passes. Being a std::string, it is compared by
    // content and not by address.
    std::string message;
};

// Messages are compared letter by letter, spelling included, so a change of wording in the node
// must be made here too.
const char* kCoordTooLarge =
    "The coordIndex field includes indexes larger than the size of the available Cooordinate values";
// Expected both when colorIndex is too short and when a -1 in it faces an index.
const char* kColorMismatch =
    "The colorIndex does not match coordIndex (should have same size and have polygon "
    "terminators (-1) should be in same positions)";
const char* kNormalMismatch =
    "The normalIndex does not match coordIndex (should have same size and have polygon "
    "terminators (-1) should be in same positions)";
const char* kTexMismatch =
    "The texCoordIndex does not match coordIndex (should have same size and have polygon "
    "terminators (-1) should be in same positions)";
const char* kTexTooLarge =
    "The texCoordIndex field includes indexes larger than the size of the available TextureCoordinate values";

// Only one message comes back even if a mesh breaks several rules, so each failing row must
// satisfy whatever is tested before the rule it is about.
TEST(IndexedFaceSetTest, ValidationNamesTheFirstInconsistency) {
    // Three triangles over points 0..3 unless a row says otherwise.
    const Ints three = {0, 1, 2, -1, 1, 2, 3, -1, 0, 2, 3, -1};
    // Some lambdas capture the list of three triangles by reference, which holds because that list
    // is declared earlier and outlives the rows.
    const std::vector<ValidationRow> rows = {
        {"empty coordIndex passes whatever else",
         [](FaceSetFixture& f) {
             f.Points(1);
             f.Colors(1);
         },
         ""},
        {"no coordinate node passes",
         [&](FaceSetFixture& f) {
             // Without a coordinate node there is no point count to hold the 9 against.
             f.faces->coordIndex.GetValue() = {0, 9, 9};
         },
         ""},
        {"valid mesh",
         [&](FaceSetFixture& f) {
             // The largest index is 3 and there are 4 points, the tightest fit that passes.
             f.Points(4);
             f.faces->coordIndex.GetValue() = three;
         },
         ""},
        {"index equal to point count",
         [](FaceSetFixture& f) {
             f.Points(4);
             // Four points allow 0 to 3, so 4 is the first index that is too large.
             f.faces->coordIndex.GetValue() = {0, 1, 4};
         },
         kCoordTooLarge},
        {"index below -1 in coordIndex",
         [](FaceSetFixture& f) {
             f.Points(4);
             // The other indices are in range, so -5 alone causes the message.
             f.faces->coordIndex.GetValue() = {0, 1, -5, 2};
         },
         "The coordIndex field includes negative indexes other than -1"},
        {"per-vertex colours too few",
         [&](FaceSetFixture& f) {
             f.Points(4);
             // colorIndex is empty, so coordIndex also selects the colours. Its largest index, 3,
             // needs four colours, and the message therefore names coordIndex.
             f.Colors(3);
             f.faces->coordIndex.GetValue() = three;
         },
         "The coordIndex field includes indexes larger than the size of the available Color values"},
        {"empty colour node skips the colour tests",
         [&](FaceSetFixture& f) {
             f.Points(4);
             f.Colors(0);
             f.faces->coordIndex.GetValue() = three;
         },
         ""},
        {"colorIndex longer than coordIndex passes",
         [](FaceSetFixture& f) {
             f.Points(3);
             f.Colors(2);
             f.faces->coordIndex.GetValue() = {0, 1, 2, -1};
             // The first four values line up with coordIndex and the last two are surplus.
             f.faces->colorIndex.GetValue() = {0, 1, 0, -1, 1, 1};
         },
         ""},
        {"colorIndex with -1 facing an index",
         [](FaceSetFixture& f) {
             f.Points(3);
             f.Colors(2);
             f.faces->coordIndex.GetValue() = {0, 1, 2, -1};
             // The -1 at position 1 faces the index 1 of coordIndex.
             f.faces->colorIndex.GetValue() = {0, -1, 1, -1};
         },
         kColorMismatch},
        {"colorIndex shorter than coordIndex",
         [](FaceSetFixture& f) {
             f.Points(3);
             f.Colors(2);
             f.faces->coordIndex.GetValue() = {0, 1, 2, -1};
             f.faces->colorIndex.GetValue() = {0, 1};
         },
         kColorMismatch},
        {"per-vertex colorIndex too large",
         [](FaceSetFixture& f) {
             f.Points(3);
             f.Colors(2);
             f.faces->coordIndex.GetValue() = {0, 1, 2, -1};
             // The -1 values line up, so the mesh gets past the mismatch test and fails because
             // index 2 needs a third colour.
             f.faces->colorIndex.GetValue() = {0, 1, 2, -1};
         },
         "The colorIndex field includes indexes larger than the size of the available Color values"},
        {"per-face colours too few",
         [&](FaceSetFixture& f) {
             f.Points(4);
             // Three polygons need three colours when each face takes one.
             f.Colors(2);
             f.faces->coordIndex.GetValue() = three;
             f.faces->colorPerVertex.GetValue() = false;
         },
         "There is less Color values available than the number of polygons"},
        {"per-face colorIndex with -1",
         [&](FaceSetFixture& f) {
             f.Points(4);
             f.Colors(2);
             f.faces->coordIndex.GetValue() = three;
             f.faces->colorPerVertex.GetValue() = false;
             // Per-face lists hold one value per polygon and no separators. Three values are
             // enough for three polygons, so the -1 is what gets reported.
             f.faces->colorIndex.GetValue() = {0, -1, 1};
         },
         "The colorIndex field includes negative indexes and colorPerVertex is false"},
        {"per-face colorIndex with -2",
         [&](FaceSetFixture& f) {
             f.Points(4);
             f.Colors(2);
             f.faces->coordIndex.GetValue() = three;
             f.faces->colorPerVertex.GetValue() = false;
             // A value below -1 gets the general message, not the per-face one that -1 gets in the
             // row above.
             f.faces->colorIndex.GetValue() = {0, -2, 1};
         },
         "The colorIndex field includes negative indexes other than -1"},
        {"per-face colorIndex too short",
         [&](FaceSetFixture& f) {
             f.Points(4);
             f.Colors(2);
             f.faces->coordIndex.GetValue() = three;
             f.faces->colorPerVertex.GetValue() = false;
             // Both values are valid colours, but the third polygon has none.
             f.faces->colorIndex.GetValue() = {0, 1};
         },
         "There is less values in the colorIndex field than the number of polygons"},
        {"per-face colorIndex too large",
         [&](FaceSetFixture& f) {
             f.Points(4);
             f.Colors(2);
             f.faces->coordIndex.GetValue() = three;
             f.faces->colorPerVertex.GetValue() = false;
             // The length is right, and 2 is out of range for two colours.
             f.faces->colorIndex.GetValue() = {0, 1, 2};
         },
         "The colorIndex field includes indexes larger than the size of the available Color values"},
        {"per-vertex normals too few",
         [&](FaceSetFixture& f) {
             f.Points(4);
             f.Normals(2);
             f.faces->coordIndex.GetValue() = three;
         },
         "The coordIndex field includes indexes larger than the size of the available Normal values"},
        {"normalIndex mismatch",
         [](FaceSetFixture& f) {
             f.Points(3);
             f.Normals(3);
             f.faces->coordIndex.GetValue() = {0, 1, 2};
             // The -1 faces the index 2. coordIndex has no closing -1 here, so its last polygon is
             // open.
             f.faces->normalIndex.GetValue() = {0, 1, -1};
         },
         kNormalMismatch},
        {"normalIndex too large",
         [](FaceSetFixture& f) {
             f.Points(3);
             f.Normals(3);
             f.faces->coordIndex.GetValue() = {0, 1, 2};
             f.faces->normalIndex.GetValue() = {0, 1, 3};
         },
         "The normalIndex field includes indexes larger than the size of the available Normal values"},
        {"normalIndex below -1",
         [](FaceSetFixture& f) {
             f.Points(3);
             f.Normals(3);
             f.faces->coordIndex.GetValue() = {0, 1, 2};
             // The first three values fit and -3 lies past the end of coordIndex, yet it is still
             // reported: the surplus is not compared with coordIndex, but it is searched for bad
             // values.
             f.faces->normalIndex.GetValue() = {0, 1, 2, -3};
         },
         "The normalIndex field includes negative indexes other than -1"},
        {"per-face normals too few",
         [&](FaceSetFixture& f) {
             f.Points(4);
             f.Normals(2);
             f.faces->coordIndex.GetValue() = three;
             f.faces->normalPerVertex.GetValue() = false;
         },
         "There is less Normal values available than the number of polygons"},
        {"per-face normalIndex too short",
         [&](FaceSetFixture& f) {
             f.Points(4);
             f.Normals(2);
             f.faces->coordIndex.GetValue() = three;
             f.faces->normalPerVertex.GetValue() = false;
             f.faces->normalIndex.GetValue() = {1};
         },
         "There is less values in the normalIndex field than the number of polygons"},
        {"per-face normalIndex with -1",
         [&](FaceSetFixture& f) {
             f.Points(4);
             f.Normals(2);
             f.faces->coordIndex.GetValue() = three;
             f.faces->normalPerVertex.GetValue() = false;
             f.faces->normalIndex.GetValue() = {1, 1, -1};
         },
         "The normalIndex field includes negative indexes and normalPerVertex is false"},
        {"texture coordinates too few for coordIndex",
         [&](FaceSetFixture& f) {
             f.Points(4);
             // One set of three coordinates, while coordIndex reaches 3 and texCoordIndex is
             // empty.
             f.TexCoords({3});
             f.faces->coordIndex.GetValue() = three;
         },
         "The coordIndex field includes indexes larger than the size of the available TextureCoordinate "
         "values"},
        {"a generator has no bound",
         [&](FaceSetFixture& f) {
             f.Points(4);
             // With no bound on the set, index 3 passes where the row above fails.
             f.TexCoords({-1});
             f.faces->coordIndex.GetValue() = three;
         },
         ""},
        {"texCoordIndex shorter than coordIndex",
         [](FaceSetFixture& f) {
             f.Points(3);
             f.TexCoords({3});
             f.faces->coordIndex.GetValue() = {0, 1, 2, -1};
             f.faces->texCoordIndex.GetValue() = {0, 1};
         },
         kTexMismatch},
        {"texCoordIndex set with -1 facing an index",
         [](FaceSetFixture& f) {
             f.Points(3);
             f.TexCoords({3});
             f.faces->coordIndex.GetValue() = {0, 1, 2, -1};
             // Texture sets follow each other in one list, each as long as coordIndex. The first
             // four values match it; in the second four, the -1 at position 1 faces an index.
             f.faces->texCoordIndex.GetValue() = {0, 1, 2, -1, 0, -1, 2, -1};
         },
         kTexMismatch},
        {"texCoordIndex below -1",
         [](FaceSetFixture& f) {
             f.Points(3);
             f.TexCoords({3});
             f.faces->coordIndex.GetValue() = {0, 1, 2, -1};
             // -4 stands where coordIndex has its -1, and it is reported as a bad value, not as a
             // mismatch.
             f.faces->texCoordIndex.GetValue() = {0, 1, 2, -4};
         },
         "The texCoordIndex field includes negative indexes other than -1"},
        {"third count tested against the second set",
         [](FaceSetFixture& f) {
             f.Points(3);
             // The second set's largest index is 4. That fits a count of 9 but not one of 4, so
             // the failure can only come from the third count.
             f.TexCoords({3, 9, 4});
             f.faces->coordIndex.GetValue() = {0, 1, 2, -1};
             f.faces->texCoordIndex.GetValue() = {0, 1, 2, -1, 0, 1, 4, -1};
         },
         kTexTooLarge},
        {"two sets within their counts",
         [](FaceSetFixture& f) {
             f.Points(3);
             // The largest indices of the two sets are 2 and 4, which just fit 3 and 5, and -1
             // sets no limit.
             f.TexCoords({3, 5, -1});
             f.faces->coordIndex.GetValue() = {0, 1, 2, -1};
             f.faces->texCoordIndex.GetValue() = {0, 1, 2, -1, 0, 1, 4, -1};
         },
         ""},
    };
    GeometryTestEnv env;
    for (const ValidationRow& row : rows) {
        SCOPED_TRACE(row.what);
        FaceSetFixture fixture(env);
        row.setup(fixture);
        EXPECT_EQ(fixture.Message(), row.message);
    }
}

// Follows one face set through three states: no points, indexed points, and points moved in the
// child node.
TEST(IndexedFaceSetTest, BoxCoversTheReferencedPointsOnly) {
    GeometryTestEnv env;
    FaceSetFixture f(env);
    // Starts from values that are not expected, so the zeros below must have been written by the
    // getters.
    Vec3<float> size(9, 9, 9), centre(9, 9, 9);
    // A new face set needs one update. The second call below returns false because nothing has
    // changed since.
    EXPECT_TRUE(f.faces->UpdateBounds());
    f.faces->GetBBoxSize(size);
    f.faces->GetBBoxCenter(centre);
    EXPECT_EQ(size, Vec3<float>());
    EXPECT_EQ(centre, Vec3<float>());
    EXPECT_FALSE(f.faces->UpdateBounds());

    f.Points(6); // x = 0..5
    // -5, -1 and 9, which lies beyond the six points, are skipped. Points 1, 3 and 2 remain, so x
    // runs from 1 to 3: size 2, centre 2.
    MF<int> indices(Ints{1, 3, -5, 9, -1, 2});
    GeometryTestEnv::Set(*f.faces, "set_coordIndex", indices);
    // The event must reach both the input field and coordIndex, which holds the lasting value.
    EXPECT_EQ(f.faces->coordIndex.GetValue(), indices.GetValue());
    EXPECT_EQ(f.faces->set_coordIndex.GetValue(), indices.GetValue());
    EXPECT_TRUE(f.faces->UpdateBounds());
    f.faces->GetBBoxSize(size);
    f.faces->GetBBoxCenter(centre);
    EXPECT_EQ(size, Vec3<float>(2, 0, 0));
    EXPECT_EQ(centre, Vec3<float>(2, 0, 0));

    // A moved point reaches the box through the coordinate node's change mark.
    auto* coordinate = static_cast<Coordinate*>(f.faces->coord.GetNode());
    // All six points coincide, so the size falls to zero and the centre is that point.
    MF<Vec3<float>> moved(std::vector<Vec3<float>>(6, Vec3<float>(1, 1, 1)));
    GeometryTestEnv::Set(*coordinate, "point", moved);
    EXPECT_TRUE(f.faces->UpdateBounds());
    f.faces->GetBBoxSize(size);
    f.faces->GetBBoxCenter(centre);
    EXPECT_EQ(size, Vec3<float>());
    EXPECT_EQ(centre, Vec3<float>(1, 1, 1));
}

// One event sent to a face set and the marks it must leave.
struct FlagRow {
    const char* field;
    // Takes the environment because node values must be made in its context.
    std::function<std::unique_ptr<NodeField>(GeometryTestEnv&)> value;
    // A pointer to a member of GeometryRenderFlags, so the test can read the right flag from any
    // cache object.
    GeometryRenderFlags::Flag flag; // null: no flag
    // Whether the face set itself must carry FlagChanged afterwards. In the rows this holds for
    // the coordinate fields and convex.
    bool marksChanged;
};

// Not empty, so it differs from the default of the index fields.
std::function<std::unique_ptr<NodeField>(GeometryTestEnv&)> Indices() {
    return [](GeometryTestEnv&) { return std::make_unique<MF<int>>(Ints{0, 1, 2}); };
}
// false, because the boolean fields tested here start as true.
std::function<std::unique_ptr<NodeField>(GeometryTestEnv&)> Bool() {
    return [](GeometryTestEnv&) { return std::make_unique<SF<bool>>(false); };
}
// The returned field keeps the new node after the temporary SPtr is gone. name is captured as a
// pointer, so callers pass string literals.
std::function<std::unique_ptr<NodeField>(GeometryTestEnv&)> NodeOf(const char* name) {
    return [name](GeometryTestEnv& env) {
        auto field = std::make_unique<SFNodeDataType<47>>(nullptr);
        field->SetNode(env.Make(name).Get());
        return field;
    };
}
// Gives a field whose node is built from a type number alone, for kinds the rows name by number
// and not by class.
std::function<std::unique_ptr<NodeField>(GeometryTestEnv&)> NodeOfType(uint16_t type) {
    return [type](GeometryTestEnv& env) {
        auto field = std::make_unique<SFNodeDataType<47>>(nullptr);
        field->SetNode(SPtr<NodeBase>(new TypedTestNode(&env.context, type)).Get());
        return field;
    };
}

// Node fields are equal only if they hold the very same nodes; other fields use Equals. The type
// of stored picks the branch and value is then cast without a check, so both must be of the same
// kind.
bool SameValue(const NodeField& stored, const NodeField& value) {
    if (auto* single = dynamic_cast<const SFGenericNode*>(&stored))
        return single->GetNode() == static_cast<const SFGenericNode&>(value).GetNode();
    if (auto* list = dynamic_cast<const MFGenericNode*>(&stored))
        return list->GetNodes() == static_cast<const MFGenericNode&>(value).GetNodes();
    return stored.Equals(value);
}

// Sends each event to a new face set and checks the stored value, the node's own mark and the
// cache flags.
TEST(IndexedFaceSetTest, EventsMarkWhatTheCacheMustReadAgain) {
    using F = GeometryRenderFlags;
    // The flag is not always clear from the field name: convex counts as a coordinate change and
    // creaseAngle as a normal change, while ccw and solid raise nothing.
    const std::vector<FlagRow> rows = {
        {"set_colorIndex", Indices(), &F::colorChanged, false},
        {"set_coordIndex", Indices(), &F::coordChanged, true},
        {"set_normalIndex", Indices(), &F::normalChanged, false},
        {"set_texCoordIndex", Indices(), &F::texCoordChanged, false},
        {"color", NodeOf("Color"), &F::colorChanged, false},
        {"coord", NodeOf("Coordinate"), &F::coordChanged, true},
        {"normal", NodeOf("Normal"), &F::normalChanged, false},
        {"texCoord", NodeOfType(204), &F::texCoordChanged, false},
        {"ccw", Bool(), nullptr, false},
        {"colorIndex", Indices(), &F::colorChanged, false},
        {"colorPerVertex", Bool(), &F::colorChanged, false},
        {"convex", Bool(), &F::coordChanged, true},
        {"coordIndex", Indices(), &F::coordChanged, true},
        {"creaseAngle", [](GeometryTestEnv&) { return std::make_unique<SF<float>>(1.0f); }, &F::normalChanged,
         false},
        {"normalIndex", Indices(), &F::normalChanged, false},
        {"normalPerVertex", Bool(), &F::normalChanged, false},
        {"solid", Bool(), nullptr, false},
        {"texCoordIndex", Indices(), &F::texCoordChanged, false},
        {"fogCoord", NodeOfType(62), &F::fogCoordChanged, false},
        {"attrib",
         [](GeometryTestEnv& env) {
             auto field = std::make_unique<MFNodeDataType<47>>(nullptr);
             field->AddNode(SPtr<NodeBase>(new TypedTestNode(&env.context, 61)).Get());
             return field;
         },
         &F::attribChanged, false},
    };
    GeometryTestEnv env;
    for (const FlagRow& row : rows) {
        SCOPED_TRACE(row.field);
        FaceSetFixture f(env);
        // The raw pointer stays usable after ownership passes to the face set, as long as the
        // fixture lives and keeps this cache.
        auto* cache = new GeometryRenderFlags();
        cache->Clear();
        f.faces->SetRenderCache(std::unique_ptr<GeometryRenderFlags>(cache));
        // Uses up the change mark of a new node. Without this, FlagChanged could be left over from
        // construction and the check below would say nothing about the event.
        f.faces->UpdateBounds();
        auto value = row.value(env);
        GeometryTestEnv::Set(*f.faces, row.field, *value);
        EXPECT_TRUE(SameValue(*f.faces->GetField(f.faces->GetFieldIndex(row.field)), *value));
        EXPECT_EQ(f.faces->HasFlag(NodeBase::FlagChanged), row.marksChanged);
        // The overall mark must go up exactly when one of the specific flags does.
        EXPECT_EQ(cache->changed != 0, row.flag != nullptr);
        if (row.flag) {
            EXPECT_EQ(cache->*row.flag, 1);
        }
        // Each flag counts as 1, so a sum of 1 together with the check above proves that no other
        // flag was raised.
        const int set = cache->coordChanged + cache->normalChanged + cache->texCoordChanged +
                        cache->colorChanged + cache->fogCoordChanged + cache->attribChanged;
        EXPECT_EQ(set, row.flag ? 1 : 0);
    }
}

TEST(IndexedFaceSetTest, ChildChangesSelectTheFlagByKind) {
    using F = GeometryRenderFlags;
    // The kinds are node type numbers. 32 and 46, ColorRGBA and CoordinateDouble in the field
    // tables, raise no flag although 29 and 44 do, and neither does 0.
    const std::vector<std::pair<uint16_t, F::Flag>> rows = {
        {29, &F::colorChanged},
        {44, &F::coordChanged},
        {61, &F::attribChanged},
        {62, &F::fogCoordChanged},
        {128, &F::normalChanged},
        {204, &F::texCoordChanged},
        {32, nullptr},
        {46, nullptr},
        {0, nullptr},
    };
    GeometryTestEnv env;
    FaceSetFixture f(env);
    f.faces->OnChildChanged(44, 0); // without a cache nothing happens
    auto* cache = new GeometryRenderFlags();
    f.faces->SetRenderCache(std::unique_ptr<GeometryRenderFlags>(cache));
    for (const auto& [kind, flag] : rows) {
        SCOPED_TRACE(kind);
        // All rows share one cache, so flags from the previous kind must go first.
        cache->Clear();
        f.faces->OnChildChanged(kind, 7);
        EXPECT_EQ(cache->changed != 0, flag != nullptr);
        if (flag) {
            EXPECT_EQ(cache->*flag, 1);
        }
    }
    // A Coordinate held in coord reports through the node itself.
    f.Points(3);
    // Cleared after Points(), so that only the event below can raise a flag.
    cache->Clear();
    MF<Vec3<float>> points(std::vector<Vec3<float>>(3));
    // The event goes to the child and not to the face set, so the flag shows that the change
    // travelled up from the Coordinate.
    GeometryTestEnv::Set(*f.faces->coord.GetNode(), "point", points);
    EXPECT_EQ(cache->changed, 1);
    EXPECT_EQ(cache->coordChanged, 1);
    EXPECT_EQ(cache->colorChanged, 0);
}

} // namespace
