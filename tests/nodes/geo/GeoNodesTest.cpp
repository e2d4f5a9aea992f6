/*
 * Checks the geospatial nodes: field tables, placement on the Earth, bounds, grid validation and
 * points, level choice and interpolation. Geographic positions are computed in doubles and
 * compared with GeoToGeocentric or with values that can be worked out by hand, while scene
 * positions are floats. Many tests combine env.Set, which lets a node react to a value, with
 * direct writes through GetValue(), which change the stored value and nothing else. Bounds are
 * read after a call to UpdateBounds, whose result tells whether they were computed anew.
 */
#include "GeoTestEnv.h"

#include "core/fields/MF.h"
#include "core/fields/MFDouble.h"
#include "core/fields/MFString.h"
#include "core/fields/SF.h"
#include "core/fields/SFDouble.h"
#include "core/math/GeoTools.h"
#include "core/math/Matrix4.h"
#include "core/math/Quaternion.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/nodefields/SFGenericNode.h"
#include "core/nodetable/FieldData.h"
#include "core/nodetable/NodeData.h"
#include "nodes/geo/GeoCoordinate.h"
#include "nodes/geo/GeoElevationGrid.h"
#include "nodes/geo/GeoLOD.h"
#include "nodes/geo/GeoLocation.h"
#include "nodes/geo/GeoMetadata.h"
#include "nodes/geo/GeoOrigin.h"
#include "nodes/geo/GeoPositionInterpolator.h"
#include "nodes/geo/GeoTransform.h"
#include "nodes/geometry/Color.h"
#include "nodes/structure/Group.h"
#include "nodes/structure/SceneWalkChildren.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace core;
using namespace core::geo_test;

namespace {

using V = Vec3<float>;
using D = Vec3<double>;

// The tolerance is absolute and applies to each component by itself, so it has to suit the size of
// the numbers compared.
void ExpectNear(const V& actual, const V& expected, float tolerance) {
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "component " << i;
}

// RotateVector turns its argument in place; v is taken by value, so the caller's vector stays as
// it was.
V Turn(const Rotation4<float>& rotation, V v) {
    Quaternion<float>(rotation).RotateVector(v);
    return v;
}

V SizeOf(const NodeBase& node) {
    V size;
    node.GetBBoxSize(size);
    return size;
}

V CenterOf(const NodeBase& node) {
    V center;
    node.GetBBoxCenter(center);
    return center;
}

// Gives a group without children whose declared box serves as its bounds, so a test gets a child
// of exact size and place without any geometry.
SPtr<Group> BoxChild(GeoTestEnv& env, V center, V size) {
    SPtr<Group> box = env.Make<Group>("Group");
    box->GetBboxCenterField().GetValue() = center;
    box->GetBboxSizeField().GetValue() = size;
    return box;
}

// Keeps table order, so the comparison in the field table test fails on a swapped pair as well as
// on a missing name.
std::vector<std::string> FieldNames(const NodeBase& node) {
    std::vector<std::string> names;
    const NodeData* data = node.GetNodeData();
    for (const FieldData* entry : data->GetEntries())
        names.push_back(entry->GetName());
    return names;
}

TEST(GeoNodesTest, FieldTablesInOrderWithTheirDefaults) {
    GeoTestEnv env;
    struct Case {
        const char* name;
        std::vector<std::string> fields;
    } const cases[] = {
        {"GeoOrigin", {"geoCoords", "metadata", "geoSystem", "rotateYUp"}},
        {"GeoLocation",
         {"addChildren", "removeChildren", "children", "geoCoords", "metadata", "geoOrigin", "geoSystem",
          "bboxCenter", "bboxSize"}},
        {"GeoCoordinate", {"metadata", "point", "geoOrigin", "geoSystem"}},
        {"GeoMetadata", {"metadata", "data", "summary", "url"}},
        {"GeoElevationGrid",
         {"set_height", "color", "metadata", "normal", "texCoord", "yScale", "ccw", "colorPerVertex", "creaseAngle",
          "geoGridOrigin", "geoOrigin", "geoSystem", "height", "normalPerVertex", "solid", "xDimension", "xSpacing",
          "zDimension", "zSpacing"}},
        {"GeoTransform",
         {"addChildren", "removeChildren", "children", "geoCenter", "metadata", "rotation", "scale",
          "scaleOrientation", "translation", "bboxCenter", "bboxSize", "geoOrigin", "geoSystem"}},
        {"GeoPositionInterpolator",
         {"set_fraction", "key", "keyValue", "metadata", "geovalue_changed", "value_changed", "geoOrigin",
          "geoSystem"}},
        {"GeoLOD",
         {"metadata", "children", "level_changed", "center", "child1Url", "child2Url", "child3Url", "child4Url",
          "geoOrigin", "geoSystem", "range", "rootUrl", "rootNode", "bboxCenter", "bboxSize"}},
    };
    for (const Case& c : cases) {
        SPtr<NodeBase> node = env.Make(c.name);
        ASSERT_TRUE(node) << c.name;
        EXPECT_EQ(FieldNames(*node), c.fields) << c.name;
        // The cast gives null both for a node without the field and for a field of another type.
        // The second branch tells them apart: GeoMetadata lists no geoSystem and passes, while a
        // node that lists one of the wrong type is reported.
        if (auto* system = dynamic_cast<MFString*>(env.Get(*node, "geoSystem"))) {
            EXPECT_EQ(system->GetValue(), (std::vector<std::string>{"GD", "WE"})) << c.name;
        } else if (c.fields.end() != std::find(c.fields.begin(), c.fields.end(), "geoSystem")) {
            ADD_FAILURE() << c.name << ": geoSystem is no string list";
        }
    }
    SPtr<GeoLOD> lod = env.Make<GeoLOD>("GeoLOD");
    EXPECT_EQ(lod->range.GetValue(), 10.0f);
    EXPECT_EQ(lod->GetBboxSizeField().GetValue(), V(-1, -1, -1));
    EXPECT_TRUE(lod->IsOfType(6));
    EXPECT_FALSE(lod->IsOfType(4)) << "the bounding-box interface answers 4 on its own";
    SPtr<GeoElevationGrid> grid = env.Make<GeoElevationGrid>("GeoElevationGrid");
    EXPECT_EQ(grid->yScale.GetValue(), 1.0f);
    EXPECT_EQ(grid->xSpacing.GetValue(), 1.0);
    EXPECT_TRUE(grid->solid.GetValue());
}

TEST(GeoNodesTest, GeoLocationSitsOnTheEarthFacingUp) {
    GeoTestEnv env;
    // Left at its defaults, the node sits at latitude 0, longitude 0 and height 0, which in
    // geocentric metres is the equatorial radius along +X. Floats of this size are 0.5 apart, so
    // the tolerance below is a single step.
    SPtr<GeoLocation> location = env.Make<GeoLocation>("GeoLocation");
    ExpectNear(location->GetTranslation(), V(6378137, 0, 0), 0.5f);
    const Rotation4<float> frame = location->GetRotation();
    // At that point up is geocentric +X. The next check takes local +Z to geocentric -Z, which is
    // south.
    ExpectNear(Turn(frame, V(0, 1, 0)), V(1, 0, 0), 1e-5f);
    ExpectNear(Turn(frame, V(0, 0, 1)), V(0, 0, -1), 1e-5f);
    // +X is east.
    ExpectNear(Turn(frame, V(1, 0, 0)), V(0, 1, 0), 1e-5f);
    // No GeoOrigin is set, so there is no turn to add and the rotation has angle 0.
    EXPECT_EQ(location->GetOriginRotation(), Rotation4<float>(0, 0, 1, 0));

    // At 45 N, 90 E up leans north and south points down the meridian.
    SF<Vec3<double>> coords(D(45, 90, 0));
    env.Set(*location, "geoCoords", coords);
    const Rotation4<float> turned = location->GetRotation();
    // Up should be (0, cos 45, sin 45), about (0, 0.707, 0.707). The limit of 0.6 leaves room for
    // geodetic rounding and still rules out a wrong axis or sign.
    const V up = Turn(turned, V(0, 1, 0));
    EXPECT_NEAR(up.x, 0, 1e-5f);
    EXPECT_GT(up.y, 0.6f);
    EXPECT_GT(up.z, 0.6f);
    // South should be about (0, 0.707, -0.707): at right angles to up, and pointing away from the
    // pole.
    const V south = Turn(turned, V(0, 0, 1));
    EXPECT_NEAR(south.Dot(up), 0, 1e-5f);
    EXPECT_LT(south.z, -0.6f);
    // East at 90 E is -X.
    ExpectNear(Turn(turned, V(1, 0, 0)), V(-1, 0, 0), 1e-5f);
}

TEST(GeoNodesTest, GeoOriginMovesAndTurnsTheScene) {
    GeoTestEnv env;
    SPtr<GeoOrigin> origin = env.Make<GeoOrigin>("GeoOrigin");
    SF<Vec3<double>> coords(D(30, -100, 20));
    env.Set(*origin, "geoCoords", coords);
    // rotateYUp is still off, so the origin reports no turn although its position is far from the
    // default.
    EXPECT_EQ(origin->GetRotation(), Rotation4<float>(0, 0, 1, 0));

    SPtr<GeoLocation> location = env.Make<GeoLocation>("GeoLocation");
    SFGenericNode holder(nullptr);
    holder.SetNode(origin.Get());
    env.Set(*location, "geoOrigin", holder);
    // The same coordinates as the origin's, so the difference between the two places is zero. The
    // small tolerance shows that the large geocentric values cancel before they are rounded to
    // float.
    env.Set(*location, "geoCoords", coords);
    ExpectNear(location->GetTranslation(), V(0, 0, 0), 1e-3f);

    // With rotateYUp the whole placement of a location at the origin is the identity.
    origin->rotateYUp.GetValue() = true;
    // rotateYUp was written straight into the field, which notifies nobody, so this call has to
    // take the origin's present state into account.
    const Matrix4<float> matrix = location->GetLocalMatrix();
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(matrix.e[i], Matrix4<float>::Identity().e[i], 1e-4f) << "element " << i;

    // A new origin position is followed at once.
    SF<Vec3<double>> moved(D(30, -100, 120));
    env.Set(*origin, "geoCoords", moved);
    // The origin rose from 20 to 120 and the location stayed, so the location is now 100 away from
    // it. Its own fields were not touched.
    EXPECT_NEAR(location->GetTranslation().Length(), 100, 1e-3f);

    // The geocentric point above the pole has no south: only up is turned.
    SPtr<GeoLocation> pole = env.Make<GeoLocation>("GeoLocation");
    // With GC the coordinates are geocentric metres, not angles, so a point on the polar axis is
    // given by its z alone.
    MFString gc(std::vector<std::string>{"GC"});
    env.Set(*pole, "geoSystem", gc);
    SF<Vec3<double>> polePoint(D(0, 0, GeoTools::GetSemiMinorAxis(22)));
    env.Set(*pole, "geoCoords", polePoint);
    ExpectNear(Turn(pole->GetRotation(), V(0, 1, 0)), V(0, 0, 1), 1e-6f);
}

TEST(GeoNodesTest, GeoLocationBoundsCarryTheChildren) {
    GeoTestEnv env;
    SPtr<GeoLocation> location = env.Make<GeoLocation>("GeoLocation");
    // The first call reports a change even without children, and the result is an empty box at 0 0
    // 0, not one at the location's place on the Earth.
    EXPECT_TRUE(location->UpdateBounds());
    EXPECT_EQ(SizeOf(*location), V(0, 0, 0));
    EXPECT_EQ(CenterOf(*location), V(0, 0, 0));

    SPtr<Group> child = BoxChild(env, V(0, 1, 0), V(2, 4, 6));
    MFGenericNode children(nullptr);
    children.AddNode(child.Get());
    env.Set(*location, "children", children);
    EXPECT_TRUE(location->UpdateBounds());
    // Child +Y is geocentric +X, child +Z geocentric -Z, child +X geocentric +Y.
    ExpectNear(CenterOf(*location), V(6378138, 0, 0), 0.5f);
    // The child's size 2 4 6 turns into 4 2 6: its height of 4 lies along X, its width of 2 along
    // Y, and its depth of 6 stays on Z. In the same way its centre, 1 above the ground, adds 1 to
    // 6378137.
    ExpectNear(SizeOf(*location), V(4, 2, 6), 1e-3f);
}

// Writes the dimensions and heights straight into the fields without comparing them, so a test can
// build a grid whose heights do not match its size.
SPtr<GeoElevationGrid> Grid(GeoTestEnv& env, int x, int z, std::vector<double> heights) {
    SPtr<GeoElevationGrid> grid = env.Make<GeoElevationGrid>("GeoElevationGrid");
    grid->xDimension.GetValue() = x;
    grid->zDimension.GetValue() = z;
    grid->height.GetValue() = std::move(heights);
    return grid;
}

TEST(GeoNodesTest, GeoElevationGridValidation) {
    GeoTestEnv env;
    EXPECT_EQ(Grid(env, 0, 0, {})->Validate(), std::nullopt);
    // A single column of points encloses no quad, so there are no triangles and the absence of
    // heights is no error.
    SPtr<GeoElevationGrid> line = Grid(env, 1, 5, {});
    EXPECT_EQ(line->Validate(), std::nullopt);
    EXPECT_EQ(line->GetTriangleCount(), 0);
    // The product of -3 and -3 is 9, but a negative dimension counts as no grid at all and no
    // heights are asked for.
    EXPECT_EQ(Grid(env, -3, -3, {})->Validate(), std::nullopt);

    SPtr<GeoElevationGrid> shortGrid = Grid(env, 3, 3, std::vector<double>(8, 0.0));
    EXPECT_EQ(shortGrid->Validate(), "Not enough height values");
    // The count comes from the dimensions alone, (3 - 1) x (3 - 1) x 2 = 8, even though this grid
    // has a height too few and fails validation.
    EXPECT_EQ(shortGrid->GetTriangleCount(), 8);

    SPtr<GeoElevationGrid> colored = Grid(env, 3, 3, std::vector<double>(9, 0.0));
    SPtr<Color> color = env.Make<Color>("Color");
    color->color.GetValue().assign(3, Color3<float>(1, 0, 0));
    colored->color.SetNode(color.Get());
    // Without colorPerVertex a colour belongs to a quad. A 3 x 3 grid has 2 x 2 = 4 quads, so 3
    // colours are too few and 4 are enough.
    colored->colorPerVertex.GetValue() = false;
    EXPECT_EQ(colored->Validate(), "Not enough color values");
    color->color.GetValue().assign(4, Color3<float>(1, 0, 0));
    EXPECT_EQ(colored->Validate(), std::nullopt);
    // Now a colour belongs to a point, and the same 4 colours fall short of the 9 points.
    colored->colorPerVertex.GetValue() = true;
    EXPECT_EQ(colored->Validate(), "Not enough color values");

    SPtr<GeoElevationGrid> generated = Grid(env, 3, 3, std::vector<double>(9, 0.0));
    SPtr<NodeBase> generator = env.Make("TextureCoordinateGenerator");
    // A generator supplies no list of texture coordinates, and the grid must pass without one.
    generated->texCoord.SetNode(generator.Get());
    EXPECT_EQ(generated->Validate(), std::nullopt);
}

TEST(GeoNodesTest, GeoElevationGridPointsFollowTheGeoSystem) {
    GeoTestEnv env;
    GeoSystemSpec gd;
    // The plain latitude-first system used for the expected points, whatever order the grid under
    // test reads its origin in.
    ParseGeoSystem(nullptr, {"GD"}, gd);

    struct Case {
        std::vector<std::string> geoSystem;
        D gridOrigin;
    } const cases[] = {
        {{"GD", "WE"}, D(10, 20, 0)},
        {{"GD", "WE", "longitude_first"}, D(20, 10, 0)},
    };
    for (const Case& c : cases) {
        SPtr<GeoElevationGrid> grid = Grid(env, 2, 2, {0, 0, 0, 7});
        grid->geoSystem.GetValue() = c.geoSystem;
        grid->geoGridOrigin.GetValue() = c.gridOrigin;
        // Latitude grows along z: 10 + 2 = 12. Longitude grows along x by the default spacing of
        // 1: 20 + 1 = 21. The height is 2 x 7 = 14.
        grid->zSpacing.GetValue() = 2;
        SF<float> yScale(2.0f);
        env.Set(*grid, "yScale", yScale);
        EXPECT_TRUE(grid->UpdateBounds());
        ASSERT_EQ(grid->GetGridPoints().size(), 4u);
        // Point (k 1, j 1): latitude 12, longitude 21, lifted by yScale x height.
        const D expected = GeoToGeocentric(nullptr, gd, D(12, 21, 14));
        // The last of the four points, the one that carries the height of 7.
        const D got = grid->GetGridPoints()[3];
        EXPECT_NEAR((got - expected).Length(), 0, 1e-6) << c.geoSystem.size();
        // A second call with no Set in between must report that the bounds still stand; callers
        // can use the result to skip work.
        EXPECT_FALSE(grid->UpdateBounds()) << "nothing changed";
    }

    // A GeoOrigin is subtracted from every point; a default grid has no points and a zero box.
    SPtr<GeoElevationGrid> empty = Grid(env, 0, 0, {});
    EXPECT_TRUE(empty->UpdateBounds());
    EXPECT_TRUE(empty->GetGridPoints().empty());
    EXPECT_EQ(SizeOf(*empty), V(0, 0, 0));
    EXPECT_EQ(CenterOf(*empty), V(0, 0, 0));

    SPtr<GeoOrigin> origin = env.Make<GeoOrigin>("GeoOrigin");
    // The origin is the same place as the grid's first point, so point 0 must land on 0 0 0.
    origin->geoCoords.GetValue() = D(10, 20, 0);
    SPtr<GeoElevationGrid> local = Grid(env, 3, 3, std::vector<double>(9, 0.0));
    local->geoGridOrigin.GetValue() = D(10, 20, 0);
    local->xSpacing.GetValue() = 0.001;
    local->zSpacing.GetValue() = 0.001;
    local->geoOrigin.SetNode(origin.Get());
    local->UpdateBounds();
    EXPECT_NEAR(local->GetGridPoints()[0].Length(), 0, 1e-6);
    const V plainSize = SizeOf(*local);
    // Two steps of 0.001 degree span roughly 220 metres, well inside the limit of 1000.
    EXPECT_LT(plainSize.x, 1000);

    // Turned to +Y up, the box grows to enclose every turned point.
    origin->rotateYUp.GetValue() = true;
    // yScale already is 1. Writing rotateYUp directly told the grid nothing, and sending yScale
    // again is the change that makes the next UpdateBounds compute the box anew.
    SF<float> same(1.0f);
    env.Set(*local, "yScale", same);
    EXPECT_TRUE(local->UpdateBounds());
    const V turnedSize = SizeOf(*local);
    const V turnedCenter = CenterOf(*local);
    const Rotation4<float> turn = origin->GetRotation();
    // With an angle of 0 the loop below would pass for an unturned box as well, so a real turn is
    // required first.
    EXPECT_NE(turn.angle, 0);
    // The grid points are kept unturned, while the box is that of the turned points. Each point is
    // turned here and must lie within half the size of the centre on each axis, with a small
    // margin for float rounding.
    for (const D& point : local->GetGridPoints()) {
        const V p = Turn(turn, V(static_cast<float>(point.x), static_cast<float>(point.y),
                                 static_cast<float>(point.z)));
        for (int a = 0; a < 3; ++a)
            EXPECT_LE(std::fabs(p[a] - turnedCenter[a]), turnedSize[a] / 2 + 1e-2f) << "axis " << a;
    }
    EXPECT_NE(turnedSize, plainSize);
}

// The readers make a double as the plain field, scripts as SFDouble: the grid takes both.
TEST(GeoNodesTest, GeoElevationGridTakesTheDoublesOfReadersAndScripts) {
    GeoTestEnv env;
    SPtr<GeoElevationGrid> grid = Grid(env, 2, 2, {0, 0, 0, 0});
    // The C++ value type is double in all of these fields. What tells a double from a time is the
    // field code in the type, so SF<double> with its default code is a different kind of field.
    SF<double, FieldCode::SFDouble> read(0.25), readAngle(0.5);
    SFDouble scripted(0.75);
    SF<double> time(2.0);
    env.Set(*grid, "xSpacing", read);
    env.Set(*grid, "zSpacing", scripted);
    env.Set(*grid, "creaseAngle", readAngle);
    EXPECT_DOUBLE_EQ(grid->xSpacing.GetValue(), 0.25);
    EXPECT_DOUBLE_EQ(grid->zSpacing.GetValue(), 0.75);
    EXPECT_DOUBLE_EQ(grid->creaseAngle.GetValue(), 0.5);
    env.Set(*grid, "xSpacing", time); // a time is no double
    // The refused time leaves the spacing read before, 0.25, and not 2.
    EXPECT_DOUBLE_EQ(grid->xSpacing.GetValue(), 0.25);
}

TEST(GeoNodesTest, GeoElevationGridSetHeightRebuilds) {
    GeoTestEnv env;
    SPtr<GeoElevationGrid> grid = Grid(env, 2, 2, {0, 0, 0, 0});
    grid->UpdateBounds();
    const D before = grid->GetGridPoints()[3];
    // The flags are cleared before the node takes the cache over, so finding them raised later
    // must be the work of set_height.
    auto cache = std::make_unique<ElevationGridRenderFlags>();
    cache->Clear();
    grid->SetRenderCache(std::move(cache));
    MFDouble heights(std::vector<double>{0, 0, 0, 50});
    env.Set(*grid, "set_height", heights);
    // set_height is an input; the values it brings have to end up in the height field.
    EXPECT_EQ(grid->height.GetValue(), heights.GetValue());
    EXPECT_TRUE(grid->GetRenderCache()->changed);
    EXPECT_TRUE(grid->GetRenderCache()->heightChanged);
    EXPECT_TRUE(grid->UpdateBounds());
    // Raising a height by 50 at a yScale of 1 moves the point 50 metres along the local vertical,
    // so the distance is 50 whichever way that vertical points.
    EXPECT_NEAR((grid->GetGridPoints()[3] - before).Length(), 50, 1e-6);
}

TEST(GeoNodesTest, GeoTransformPlacesAboutTheLocalOrigin) {
    GeoTestEnv env;
    SPtr<GeoTransform> transform = env.Make<GeoTransform>("GeoTransform");
    SPtr<Group> child = BoxChild(env, V(0, 0, 0), V(4, 2, 2));
    MFGenericNode children(nullptr);
    children.AddNode(child.Get());
    env.Set(*transform, "children", children);
    SF<Vec3<float>> translation(V(10, 0, 0));
    env.Set(*transform, "translation", translation);
    EXPECT_TRUE(transform->UpdateBounds());
    ExpectNear(CenterOf(*transform), V(10, 0, 0), 1e-5f);
    ExpectNear(SizeOf(*transform), V(4, 2, 2), 1e-5f);

    // A quarter turn about Y, rounded, which swaps the extents along X and Z: 4 2 2 becomes 2 2 4.
    SF<Rotation4<float>> rotation(Rotation4<float>(0, 1, 0, 1.5708f));
    env.Set(*transform, "rotation", rotation);
    EXPECT_TRUE(transform->UpdateBounds());
    ExpectNear(SizeOf(*transform), V(2, 2, 4), 1e-3f);

    // geoCenter is stored and sent, and moves nothing.
    SF<Vec3<double>> geoCenter(D(1000, 1000, 1000));
    env.Set(*transform, "geoCenter", geoCenter);
    EXPECT_EQ(transform->geoCenter.GetValue(), D(1000, 1000, 1000));
    transform->UpdateBounds();
    ExpectNear(CenterOf(*transform), V(10, 0, 0), 1e-5f);

    // A declared box is carried through the transformation whatever the children are.
    transform->GetBboxSizeField().GetValue() = V(2, 2, 2);
    transform->GetBboxCenterField().GetValue() = V(0, 1, 0);
    SF<Vec3<float>> scale(V(1, 3, 1));
    env.Set(*transform, "scale", scale);
    transform->UpdateBounds();
    // The scale takes the declared centre from 0 1 0 to 0 3 0, the turn about Y leaves it there,
    // and the translation adds 10 on X.
    ExpectNear(CenterOf(*transform), V(10, 3, 0), 1e-4f);
    // The scale stretches the height from 2 to 6. The earlier quarter turn is still in force but
    // does not show, as width and depth are equal.
    ExpectNear(SizeOf(*transform), V(2, 6, 2), 1e-3f);
}

TEST(GeoNodesTest, GeoLodBoundsCoverRootNodeOnly) {
    GeoTestEnv env;
    SPtr<GeoLOD> lod = env.Make<GeoLOD>("GeoLOD");
    EXPECT_TRUE(lod->UpdateBounds());
    EXPECT_EQ(SizeOf(*lod), V(0, 0, 0));

    SPtr<Group> a = BoxChild(env, V(0, 0, 0), V(2, 2, 2));
    SPtr<Group> b = BoxChild(env, V(4, 0, 0), V(2, 2, 2));
    MFGenericNode roots(nullptr);
    roots.AddNode(a.Get());
    roots.AddNode(b.Get());
    env.Set(*lod, "rootNode", roots);
    // This tile lies far outside the two roots: had it been counted, the box would reach to x =
    // 101.
    SPtr<Group> tile = BoxChild(env, V(100, 0, 0), V(2, 2, 2));
    lod->GetTiles(0).AddNode(tile.Get());
    EXPECT_TRUE(lod->UpdateBounds());
    // The first root covers x from -1 to 1 and the second from 3 to 5. Together they run from -1
    // to 5, which is a size of 6 with its centre at 2.
    EXPECT_EQ(SizeOf(*lod), V(6, 2, 2));
    EXPECT_EQ(CenterOf(*lod), V(2, 0, 0));

    // The centre, relative to a GeoOrigin at the same place, is the origin.
    SPtr<GeoOrigin> origin = env.Make<GeoOrigin>("GeoOrigin");
    origin->geoCoords.GetValue() = D(47, 8, 400);
    lod->center.GetValue() = D(47, 8, 410);
    lod->geoOrigin.SetNode(origin.Get());
    // The centre is 10 metres above the origin, 410 against 400, so no component can exceed 10.
    // The check after this one pins the distance itself.
    ExpectNear(lod->GetCenter(), V(0, 0, 0), 10.5f);
    EXPECT_NEAR(lod->GetCenter().Length(), 10, 1e-3f);

}

TEST(GeoNodesTest, WalksFollowTheGeoLodLevelShownLast) {
    GeoTestEnv env;
    SPtr<GeoLOD> lod = env.Make<GeoLOD>("GeoLOD");
    SPtr<Group> root = BoxChild(env, V(0, 0, 0), V(1, 1, 1));
    SPtr<Group> tile1 = BoxChild(env, V(0, 0, 0), V(1, 1, 1));
    SPtr<Group> tile4 = BoxChild(env, V(0, 0, 0), V(1, 1, 1));
    lod->rootNode.AddNode(root.Get());
    lod->GetTiles(0).AddNode(tile1.Get());
    lod->GetTiles(3).AddNode(tile4.Get());
    using Walk = SceneWalkChildren::Walk;
    // Returns the children that a given kind of walk would visit, in the order visited; the
    // comparisons below depend on that order.
    const auto collect = [&](Walk walk) {
        std::vector<NodeBase*> out;
        SceneWalkChildren::Collect(*lod, walk, out);
        return out;
    };
    // Only the first and the last of the four tile lists are filled. The empty ones between them
    // add nothing, not even a null entry.
    const std::vector<NodeBase*> tiles{tile1.Get(), tile4.Get()};
    const std::vector<NodeBase*> rootOnly{root.Get()};
    const std::vector<NodeBase*> all{root.Get(), tile1.Get(), tile4.Get()};
    // A new GeoLOD reports level 0: until the first frame chooses, the other walks see the (empty) tiles.
    EXPECT_EQ(collect(Walk::Pick), tiles);
    // Level 1 stands for the root node. From here on the rendering, picking and collision walks
    // must all leave the tiles out.
    lod->SetLevel(1);
    for (Walk walk : {Walk::Render, Walk::Pick, Walk::Collide})
        EXPECT_EQ(collect(walk), rootOnly);
    // Building caches and binding do not depend on the level: they reach the root and the tiles,
    // also those that are not shown at the moment.
    for (Walk walk : {Walk::BuildCaches, Walk::Bind})
        EXPECT_EQ(collect(walk), all);
}

TEST(GeoNodesTest, GeoPositionInterpolatorBlendsInTheGeoSystem) {
    GeoTestEnv env;
    GeoSystemSpec gd;
    ParseGeoSystem(nullptr, {"GD"}, gd);
    // Rounds to float as the last step, so differences of large geocentric positions can be formed
    // in doubles first.
    const auto toFloat = [](const D& v) { return V(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)); };
    SPtr<GeoPositionInterpolator> node = env.Make<GeoPositionInterpolator>("GeoPositionInterpolator");
    // There is one key more than there are key values, so the stretch from key 1 to key 2 has no
    // value at its far end.
    node->key.GetValue() = {0, 1, 2};
    node->keyValue.GetValue() = {D(0, 0, 0), D(10, 20, 100)};
    // Before any fraction, reading value_changed gives the first key value's scene position.
    EXPECT_NE(env.Get(*node, "value_changed"), nullptr);
    ExpectNear(node->value_changed.GetValue(), V(6378137, 0, 0), 0.5f);

    struct Case {
        float fraction;
        D geo;
    } const cases[] = {{0.5f, D(5, 10, 50)}, {-1, D(0, 0, 0)}, {2, D(10, 20, 100)}, {1.5f, D(10, 20, 100)}};
    // At 0.5 each geographic component is halved, giving 5 10 50, and only then converted, so the
    // path follows the Earth and does not cut straight through it. Fractions before the first key
    // take the first value. At 1.5, between keys 1 and 2, the last value holds because there is no
    // third one to blend with.
    for (const Case& c : cases) {
        SF<float> fraction(c.fraction);
        env.Set(*node, "set_fraction", fraction);
        const D got = node->geovalue_changed.GetValue();
        EXPECT_NEAR((got - c.geo).Length(), 0, 1e-9) << c.fraction;
        ExpectNear(node->value_changed.GetValue(), toFloat(GeoToGeocentric(nullptr, gd, c.geo)), 0.5f);
    }

    // With a GeoOrigin the position is relative to it, turned or not; no key values send 0 0 0.
    SPtr<GeoOrigin> origin = env.Make<GeoOrigin>("GeoOrigin");
    origin->geoCoords.GetValue() = D(10, 20, 0);
    origin->rotateYUp.GetValue() = true;
    node->geoOrigin.SetNode(origin.Get());
    SF<float> end(1.0f);
    env.Set(*node, "set_fraction", end);
    // The subtraction is done in doubles before rounding, and the result is about 100 metres long.
    // That is why the tolerance can be 0.01 here where full geocentric positions need 0.5.
    ExpectNear(node->value_changed.GetValue(), toFloat(GeoToGeocentric(nullptr, gd, D(10, 20, 100)) -
                                                       GeoToGeocentric(nullptr, gd, D(10, 20, 0))), 1e-2f);
    node->keyValue.GetValue().clear();
    // A marker that must survive: without key values set_fraction sends zero through value_changed
    // and leaves geovalue_changed alone.
    node->geovalue_changed.GetValue() = D(1, 2, 3);
    env.Set(*node, "set_fraction", end);
    EXPECT_EQ(node->value_changed.GetValue(), V(0, 0, 0));
    EXPECT_EQ(node->geovalue_changed.GetValue(), D(1, 2, 3));
}

TEST(GeoNodesTest, GeoCoordinateAndGeoMetadataHoldTheirValues) {
    GeoTestEnv env;
    SPtr<GeoCoordinate> coordinate = env.Make<GeoCoordinate>("GeoCoordinate");
    MF<Vec3<float>> points(std::vector<V>{V(1, 2, 3), V(4, 5, 6)});
    env.Set(*coordinate, "point", points);
    EXPECT_EQ(coordinate->point.GetValue(), points.GetValue());
    EXPECT_TRUE(coordinate->IsOfType(18)) << "a coordinate node for geometry";

    SPtr<GeoMetadata> metadata = env.Make<GeoMetadata>("GeoMetadata");
    // The data field takes a node of whatever kind; a Group has nothing to do with metadata and is
    // still kept.
    SPtr<Group> anything = env.Make<Group>("Group");
    SFGenericNode data(nullptr);
    data.SetNode(anything.Get());
    env.Set(*metadata, "data", data);
    EXPECT_EQ(metadata->data.GetNode(), anything.Get());
    MFString summary(std::vector<std::string>{"a", "b"});
    env.Set(*metadata, "summary", summary);
    EXPECT_EQ(metadata->summary.GetValue(), summary.GetValue());
}

} // namespace
