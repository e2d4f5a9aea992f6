/*
 * Checks the behaviour of the flat geometry nodes: arc closure, bounding boxes, and what a
 * delivered value marks as out of date. Three kinds of state are watched: the node's own changed
 * flag, which UpdateBounds consumes; the flags of an attached render cache; and, for closed arcs
 * and disks, the needsBuild mark of a mesh kept in the node. Values are mostly delivered with
 * GeometryTestEnv::Set so that the handlers run, and marks are lowered before the delivery under
 * test.
 */
#include "GeometryTestEnv.h"

#include "core/fields/MF.h"
#include "core/fields/SF.h"
#include "core/math/Vec2.h"
#include "core/math/Vec3.h"
#include "nodes/geometry/Arc2D.h"
#include "nodes/geometry/ArcClose2D.h"
#include "nodes/geometry/Circle2D.h"
#include "nodes/geometry/Color.h"
#include "nodes/geometry/Disk2D.h"
#include "nodes/geometry/Polyline2D.h"
#include "nodes/geometry/Polypoint2D.h"
#include "nodes/geometry/Rectangle2D.h"
#include "nodes/geometry/TriangleSet2D.h"
#include "render/caches/GeometryRenderFlags.h"
#include "render/caches/PrimitiveRenderFlags.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace core;
using namespace core::geometry_test;

namespace {

// Reads the box as it stands and does not call UpdateBounds, so a test decides itself whether to
// update first.
Vec3<float> Size(const NodeBase& node) {
    Vec3<float> size;
    node.GetBBoxSize(size);
    return size;
}

Vec3<float> Center(const NodeBase& node) {
    Vec3<float> center;
    node.GetBBoxCenter(center);
    return center;
}

// The default tolerance suits simple sums; the arc rows pass a wider one because their expected
// values are rounded to six decimals and the angles are floats.
void ExpectNear(const Vec3<float>& actual, const Vec3<float>& expected, float tolerance = 1e-5f) {
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(actual[axis], expected[axis], tolerance) << "axis " << axis;
}

TEST(Geometry2DTest, ClosureTypeIsExactAndUnknownValuesKeepTheLastClosure) {
    GeometryTestEnv env;
    // Needed for the log checks below, which look for the text of the closure warning.
    env.EnableContentMessages();
    SPtr<ArcClose2D> arc = env.Make<ArcClose2D>("ArcClose2D");
    // The default closure is PIE, which is stored as 0.
    EXPECT_EQ(arc->chordClosure, 0);
    SF<std::string> chord("CHORD");
    GeometryTestEnv::Set(*arc, "closureType", chord);
    EXPECT_EQ(arc->chordClosure, 1);
    EXPECT_EQ(env.registry.GetLogText(), "");
    // One value differs in case and the other by a trailing space, so neither matches a keyword.
    // Starting from CHORD matters: falling back to the default would give 0 and be noticed.
    for (const char* bad : {"chord", "PIE "}) {
        SF<std::string> value(bad);
        GeometryTestEnv::Set(*arc, "closureType", value);
        EXPECT_EQ(arc->chordClosure, 1) << bad;
        // The log keeps growing, so the search includes the bad value to tell this message from
        // the previous one.
        EXPECT_NE(env.registry.GetLogText().find(std::string("ArcClose2D: Unknown closure type: ") + bad),
                  std::string::npos);
    }
    // A copy runs no handler, yet stays a chord.
    SPtr<NodeBase> copy = arc->Clone(nullptr, nullptr);
    EXPECT_EQ(static_cast<ArcClose2D&>(*copy).chordClosure, 1);
    // The copy has to build its own mesh.
    EXPECT_TRUE(static_cast<ArcClose2D&>(*copy).mesh.needsBuild);
}

struct ArcRow {
    const char* what;
    float start;
    float end;
    bool chord;
    Vec3<float> size;
    Vec3<float> center;
};

TEST(Geometry2DTest, ArcBoxesCoverEveryAxisTheArcCrosses) {
    // An end that is not beyond the start is taken one turn further, so equal angles give a full
    // circle. The box covers both end points and each axis direction passed on the way. From 12 to
    // 13 the arc crosses four pi, where x is 1: the width is 1 - cos(12) = 0.156146 and the height
    // is sin(13) - sin(12) = 0.956740. Angles need not lie within one turn.
    const std::vector<ArcRow> rows = {
        // The default end lies just below the single-precision quarter turn.
        {"default arc", 0.0f, 1.570796f, true, {1, 1, 0}, {0.5f, 0.5f, 0}},
        {"equal angles are a full turn", 0.0f, 0.0f, true, {2, 2, 0}, {0, 0, 0}},
        {"pi to five halves pi", 3.1415927f, 1.5707964f, true, {2, 2, 0}, {0, 0, 0}},
        {"half disc ends on pi", 0.0f, 3.1415927f, true, {2, 1, 0}, {0, 0.5f, 0}},
        {"past four pi", 12.0f, 13.0f, true, {0.156146f, 0.956740f, 0}, {0.921927f, -0.058203f, 0}},
        {"negative start crosses zero", -0.5f, 0.5f, true, {0.122417f, 0.958851f, 0}, {0.938791f, 0, 0}},
        {"below minus two pi", -7.0f, -6.0f, true, {0.246098f, 0.936402f, 0}, {0.876951f, -0.188786f, 0}},
    };
    GeometryTestEnv env;
    for (const ArcRow& row : rows) {
        SCOPED_TRACE(row.what);
        // One expected box serves both nodes, because a straight chord between the end points adds
        // nothing outside the box of the open arc.
        for (const char* name : {"Arc2D", "ArcClose2D"}) {
            SCOPED_TRACE(name);
            SPtr<NodeBase> node = env.Make(name);
            SF<float> start(row.start), end(row.end);
            GeometryTestEnv::Set(*node, "startAngle", start);
            GeometryTestEnv::Set(*node, "endAngle", end);
            if (auto* closed = dynamic_cast<ArcClose2D*>(node.Get())) {
                SF<std::string> chord("CHORD");
                // With the default pie closure the centre would join the box and the shared
                // expectation would no longer hold.
                GeometryTestEnv::Set(*closed, "closureType", chord);
            }
            EXPECT_TRUE(node->UpdateBounds());
            ExpectNear(Size(*node), row.size, 2e-4f);
            ExpectNear(Center(*node), row.center, 2e-4f);
            // The box is up to date now, so another call reports no change.
            EXPECT_FALSE(node->UpdateBounds());
        }
    }
    // A pie's centre belongs to it.
    SPtr<ArcClose2D> pie = env.Make<ArcClose2D>("ArcClose2D");
    // The arc stays inside the first quadrant, away from the origin: its smallest x is cos(1.2),
    // about 0.36, and its smallest y is sin(0.2), about 0.20. A lower corner at zero can thus come
    // from the pie's centre alone.
    SF<float> start(0.2f), end(1.2f);
    GeometryTestEnv::Set(*pie, "startAngle", start);
    GeometryTestEnv::Set(*pie, "endAngle", end);
    pie->UpdateBounds();
    // Centre minus half the size gives the lower corner of the box.
    EXPECT_FLOAT_EQ(Center(*pie).x - Size(*pie).x * 0.5f, 0.0f);
    EXPECT_FLOAT_EQ(Center(*pie).y - Size(*pie).y * 0.5f, 0.0f);
}

TEST(Geometry2DTest, BoxesFromPointListsAndRadii) {
    GeometryTestEnv env;
    for (const char* name : {"Polyline2D", "Polypoint2D", "TriangleSet2D"}) {
        SCOPED_TRACE(name);
        SPtr<NodeBase> node = env.Make(name);
        EXPECT_TRUE(node->UpdateBounds());
        // An empty point list gives a box of zero size, not one with inverted limits.
        EXPECT_EQ(Size(*node), Vec3<float>(0, 0, 0));
        // x runs from -1 to 3 and y from 2 to 4, so the size is (4, 2) and the centre (1, 3). The
        // extremes sit in different points and out of order, so reading the first and last point
        // would not be enough.
        MF<Vec2<float>> points(std::vector<Vec2<float>>{{-1, 2}, {3, 4}, {0, 3}});
        // The three classes name their point list differently; the first name the node knows is
        // used.
        GeometryTestEnv::Set(*node,
                             node->GetFieldIndex("point") != kNoFieldIndex      ? "point"
                             : node->GetFieldIndex("vertices") != kNoFieldIndex ? "vertices"
                                                                                : "lineSegments",
                             points);
        EXPECT_TRUE(node->UpdateBounds());
        EXPECT_EQ(Size(*node), Vec3<float>(4, 2, 0));
        EXPECT_EQ(Center(*node), Vec3<float>(1, 3, 0));
    }
    // Sizes are taken as given, negative ones included.
    SPtr<NodeBase> disk = env.Make("Disk2D");
    SF<float> outer(-1.0f);
    GeometryTestEnv::Set(*disk, "outerRadius", outer);
    // Read without UpdateBounds, so the size must already reflect the new radius: twice -1 is -2,
    // with the sign kept.
    EXPECT_EQ(Size(*disk), Vec3<float>(-2, -2, 0));
    SPtr<NodeBase> rectangle = env.Make("Rectangle2D");
    SF<Vec2<float>> size(Vec2<float>(-3, 5));
    GeometryTestEnv::Set(*rectangle, "size", size);
    EXPECT_EQ(Size(*rectangle), Vec3<float>(-3, 5, 0));
    SPtr<NodeBase> circle = env.Make("Circle2D");
    // Twice the default radius of 1, again without an update.
    EXPECT_EQ(Size(*circle), Vec3<float>(2, 2, 0));
    EXPECT_EQ(Center(*circle), Vec3<float>(0, 0, 0));
}

// What one delivered value marks: the node's box, its render cache, its mesh.
struct HandlerRow {
    const char* node;
    const char* field;
    std::function<std::unique_ptr<NodeField>(GeometryTestEnv&)> value;
    // Whether the delivery should raise the node's changed flag, which makes the next UpdateBounds
    // recompute the box.
    bool marksChanged;
    GeometryRenderFlags::Flag flag; // list nodes: the input flag; null for none
    bool rebuilds;                  // primitive caches and meshes
};

// The environment is ignored here; the parameter exists so that AColor, which has to make a node,
// fits the same signature.
template <class T> std::function<std::unique_ptr<NodeField>(GeometryTestEnv&)> Value(T value) {
    return [value](GeometryTestEnv&) { return std::make_unique<SF<T>>(value); };
}

std::function<std::unique_ptr<NodeField>(GeometryTestEnv&)> Points() {
    return [](GeometryTestEnv&) {
        return std::make_unique<MF<Vec2<float>>>(std::vector<Vec2<float>>{{1, 1}});
    };
}

// The field is handed over holding the new colour node, so it must keep that node alive once the
// temporary pointer is gone.
std::function<std::unique_ptr<NodeField>(GeometryTestEnv&)> AColor() {
    return [](GeometryTestEnv& env) {
        auto field = std::make_unique<SFGenericNode>(nullptr);
        field->SetNode(env.Make("Color").Get());
        return field;
    };
}

// Gives the node a cache with its flags lowered and returns a plain pointer for reading them. The
// node owns the cache, so the pointer is good only while the node lives and keeps it. The last
// branch casts without a check, so nothing but the three list nodes may be passed.
GeometryRenderFlags* AttachListCache(NodeBase& node) {
    auto* cache = new GeometryRenderFlags();
    cache->Clear();
    if (auto* line = dynamic_cast<Polyline2D*>(&node))
        line->SetRenderCache(std::unique_ptr<GeometryRenderFlags>(cache));
    else if (auto* point = dynamic_cast<Polypoint2D*>(&node))
        point->SetRenderCache(std::unique_ptr<GeometryRenderFlags>(cache));
    else
        static_cast<TriangleSet2D&>(node).SetRenderCache(std::unique_ptr<GeometryRenderFlags>(cache));
    return cache;
}

// The counterpart for shapes without a colour field or mesh. The unchecked last branch takes
// whatever is neither an Arc2D nor a Circle2D for a Rectangle2D.
PrimitiveRenderFlags* AttachShapeCache(NodeBase& node) {
    auto* cache = new PrimitiveRenderFlags();
    // Lowered by hand, so that a raised flag later comes from a delivery.
    cache->changed = 0;
    if (auto* arc = dynamic_cast<Arc2D*>(&node))
        arc->SetRenderCache(std::unique_ptr<PrimitiveRenderFlags>(cache));
    else if (auto* circle = dynamic_cast<Circle2D*>(&node))
        circle->SetRenderCache(std::unique_ptr<PrimitiveRenderFlags>(cache));
    else
        static_cast<Rectangle2D&>(node).SetRenderCache(std::unique_ptr<PrimitiveRenderFlags>(cache));
    return cache;
}

TEST(Geometry2DTest, HandlersMarkWhatTheValueChanges) {
    using G = GeometryRenderFlags;
    // The outcomes follow from what a field influences. A radius changes box and shape; a
    // resolution changes just the shape; filled and solid change neither. The inner radius of a
    // disk rebuilds the mesh but leaves the box alone, since the outer radius sets the extent.
    // vertexCount raises the coordinate flag without touching the box.
    const std::vector<HandlerRow> rows = {
        {"Arc2D", "radius", Value(2.0f), true, nullptr, true},
        {"Arc2D", "endAngle", Value(2.0f), true, nullptr, true},
        {"Arc2D", "resolution", Value(4), false, nullptr, true},
        {"Circle2D", "radius", Value(2.0f), true, nullptr, true},
        {"Circle2D", "resolution", Value(4), false, nullptr, true},
        {"Circle2D", "filled", Value(true), false, nullptr, false},
        {"Rectangle2D", "size", Value(Vec2<float>(1, 1)), true, nullptr, true},
        {"Rectangle2D", "filled", Value(false), false, nullptr, false},
        {"Rectangle2D", "solid", Value(true), false, nullptr, false},
        {"ArcClose2D", "startAngle", Value(0.5f), true, nullptr, true},
        {"ArcClose2D", "closureType", Value(std::string("CHORD")), true, nullptr, true},
        {"ArcClose2D", "resolution", Value(4), false, nullptr, true},
        {"ArcClose2D", "solid", Value(true), false, nullptr, false},
        {"Disk2D", "outerRadius", Value(2.0f), true, nullptr, true},
        {"Disk2D", "innerRadius", Value(0.5f), false, nullptr, true},
        {"Disk2D", "resolution", Value(4), false, nullptr, true},
        {"Disk2D", "solid", Value(true), false, nullptr, false},
        {"Polyline2D", "lineSegments", Points(), true, &G::coordChanged, false},
        {"Polyline2D", "vertexCount",
         [](GeometryTestEnv&) { return std::make_unique<MF<int>>(std::vector{1}); }, false, &G::coordChanged,
         false},
        {"Polyline2D", "color", AColor(), false, &G::colorChanged, false},
        {"Polypoint2D", "point", Points(), true, &G::coordChanged, false},
        {"Polypoint2D", "color", AColor(), false, &G::colorChanged, false},
        {"TriangleSet2D", "vertices", Points(), true, &G::coordChanged, false},
        {"TriangleSet2D", "color", AColor(), false, &G::colorChanged, false},
        {"TriangleSet2D", "solid", Value(true), false, nullptr, false},
    };
    GeometryTestEnv env;
    for (const HandlerRow& row : rows) {
        SCOPED_TRACE(std::string(row.node) + "." + row.field);
        SPtr<NodeBase> node = env.Make(row.node);
        std::unique_ptr<NodeField> value = row.value(env);
        // Without a cache the value is only stored.
        GeometryTestEnv::Set(*node, row.field, *value);
        EXPECT_TRUE(node->GetField(node->GetFieldIndex(row.field))->Equals(*value));
        // Consumes the mark of the first delivery, so the check below sees the second one alone.
        node->UpdateBounds();
        TriangleMesh* mesh = nullptr;
        if (auto* arc = dynamic_cast<ArcClose2D*>(node.Get()))
            mesh = &arc->mesh;
        else if (auto* disk = dynamic_cast<Disk2D*>(node.Get()))
            mesh = &disk->mesh;
        // Having a color field tells the three list nodes from the shapes, and so decides which
        // kind of cache to attach.
        const bool isList = node->GetFieldIndex("color") != kNoFieldIndex;
        GeometryRenderFlags* listCache = isList ? AttachListCache(*node) : nullptr;
        // Closed arcs and disks get no cache; their mesh carries the mark instead.
        PrimitiveRenderFlags* shapeCache = !isList && !mesh ? AttachShapeCache(*node) : nullptr;
        if (mesh)
            mesh->needsBuild = false;
        // The same value is delivered a second time. The expected marks show that handlers react
        // to the delivery itself and do not compare it with what is stored.
        GeometryTestEnv::Set(*node, row.field, *value);
        // Compared with the row in both directions, so an unneeded mark fails as well.
        EXPECT_EQ(node->HasFlag(NodeBase::FlagChanged), row.marksChanged);
        if (listCache) {
            EXPECT_EQ(listCache->changed != 0, row.flag != nullptr);
            if (row.flag) {
                // The general flag alone would not show which input was marked, so the row's own
                // flag is read through the member pointer.
                EXPECT_EQ(listCache->*row.flag, 1);
            }
        }
        if (shapeCache) {
            EXPECT_EQ(shapeCache->changed != 0, row.rebuilds);
        }
        if (mesh) {
            // False is expected for solid, which must not cost a rebuild.
            EXPECT_EQ(mesh->needsBuild, row.rebuilds);
        }
    }
}

TEST(Geometry2DTest, ChangesInsideHeldNodesReachTheListCaches) {
    GeometryTestEnv env;
    SPtr<TriangleSet2D> triangles = env.Make<TriangleSet2D>("TriangleSet2D");
    SPtr<Color> color = env.Make<Color>("Color");
    // Linked before the cache is attached, so the link itself cannot raise the flags checked
    // below.
    triangles->color.SetNode(color.Get());
    GeometryRenderFlags* cache = AttachListCache(*triangles);
    MF<Color3<float>> colors(std::vector<Color3<float>>{Color3<float>(1, 0, 0)});
    // The delivery goes to the colour node, not to the triangle set. The mark can arrive only by
    // the colour telling the node that holds it, which then passes it on to its cache.
    GeometryTestEnv::Set(*color, "color", colors);
    EXPECT_EQ(cache->changed, 1);
    EXPECT_EQ(cache->colorChanged, 1);
    // A colour change must not make the cache treat the coordinates as changed too.
    EXPECT_EQ(cache->coordChanged, 0);
}

} // namespace
