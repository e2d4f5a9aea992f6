#include "GeometryTestEnv.h"
#include "TestPropertyNodes.h"

#include "core/fields/MF.h"
#include "core/math/Vec3.h"
#include "nodes/geometry/Color.h"
#include "nodes/geometry/Coordinate.h"
#include "nodes/geometry/IndexedLineSet.h"
#include "nodes/geometry/IndexedLineSetAdjacency.h"
#include "nodes/geometry/LineSet.h"
#include "nodes/geometry/PointSet.h"
#include "render/caches/LineRenderFlags.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

using namespace core;
using namespace core::geometry_test;

namespace {

// A point or line set of the named class and the property nodes a row gives it.
struct LineFixture {
    LineFixture(GeometryTestEnv& env, const char* name) : env(env), set(env.Make(name)) {}
    SFGenericNode& NodeField(const char* name) {
        return *static_cast<SFGenericNode*>(set->GetField(set->GetFieldIndex(name)));
    }
    MF<int>& Ints(const char* name) {
        return *static_cast<MF<int>*>(set->GetField(set->GetFieldIndex(name)));
    }
    void Points(size_t count) {
        SPtr<Coordinate> node = env.Make<Coordinate>("Coordinate");
        for (size_t i = 0; i < count; ++i)
            node->point.GetValue().push_back(Vec3<float>(static_cast<float>(i), 0, 0));
        NodeField("coord").SetNode(node.Get());
    }
    void Colors(size_t count) {
        SPtr<Color> node = env.Make<Color>("Color");
        node->color.GetValue().resize(count);
        NodeField("color").SetNode(node.Get());
    }
    void Attribute(int components, size_t floats) {
        static_cast<MFGenericNode*>(set->GetField(set->GetFieldIndex("attrib")))
            ->AddNode(SPtr<NodeBase>(new TestFloatAttribute(&env.context, components, floats)).Get());
    }
    void PerPolyline() {
        static_cast<SF<bool>*>(set->GetField(set->GetFieldIndex("colorPerVertex")))->GetValue() = false;
    }

    GeometryTestEnv& env;
    SPtr<NodeBase> set;
};

struct Row {
    const char* node;
    const char* what;
    std::function<void(LineFixture&)> setup;
    std::string message;
};

const char* kCoordTooLarge =
    "The coordIndex field includes indexes larger than the size of the available Cooordinate values";
const char* kMismatch = "The colorIndex does not match coordIndex (should have same size and have polygon "
                        "terminators (-1) should be in same positions)";

TEST(PointLineSetsTest, ValidationNamesTheFirstShortfall) {
    const std::vector<Row> rows = {
        {"LineSet", "negative count before coordinates",
         [](LineFixture& f) {
             f.Ints("vertexCount").GetValue() = {2, -1};
         },
         "vertexCount contains negative values"},
        {"LineSet", "no coordinate node", [](LineFixture& f) { f.Ints("vertexCount").GetValue() = {5}; }, ""},
        {"LineSet", "too few points",
         [](LineFixture& f) {
             f.Points(3);
             f.Ints("vertexCount").GetValue() = {2, 2};
         },
         "There is less Coordinates values than required by the vertexCount"},
        {"LineSet", "sum beyond 32 bits",
         [](LineFixture& f) {
             f.Points(7);
             f.Ints("vertexCount").GetValue() = {INT_MAX, INT_MAX, 4};
         },
         "There is less Coordinates values than required by the vertexCount"},
        {"LineSet", "empty colour node",
         [](LineFixture& f) {
             f.Points(4);
             f.Ints("vertexCount").GetValue() = {4};
             f.Colors(0);
         },
         ""},
        {"LineSet", "colours short of the points",
         [](LineFixture& f) {
             f.Points(4);
             f.Ints("vertexCount").GetValue() = {2};
             f.Colors(3);
         },
         "There is less Color values than Coordinates"},
        {"LineSet", "fog depths short",
         [](LineFixture& f) {
             f.Points(4);
             f.Ints("vertexCount").GetValue() = {4};
             f.NodeField("fogCoord").SetNode(SPtr<NodeBase>(new TestFogCoordinate(&f.env.context, 3)).Get());
         },
         "There is less FogCoordinate values than required by the vertexCount"},
        // Nine floats of three components are three vertices, not nine.
        {"LineSet", "attribute vertices",
         [](LineFixture& f) {
             f.Points(4);
             f.Ints("vertexCount").GetValue() = {4};
             static_cast<MFGenericNode*>(f.set->GetField(f.set->GetFieldIndex("attrib")))
                 ->AddNode(SPtr<NodeBase>(new TestFloatAttribute(&f.env.context, 3, 9)).Get());
         },
         "There is less available values in one of the specified vertex attributes than required by the "
         "vertexCount"},
        // The caches read these per point, so a PointSet is checked like the other sets.
        {"PointSet", "colours short of the points",
         [](LineFixture& f) {
             f.Points(3);
             f.Colors(2);
         },
         "There is less Color values than Coordinates"},
        {"PointSet", "fog depths short",
         [](LineFixture& f) {
             f.Points(3);
             f.NodeField("fogCoord").SetNode(SPtr<NodeBase>(new TestFogCoordinate(&f.env.context, 2)).Get());
         },
         "There is less FogCoordinate values than Coordinates"},
        {"PointSet", "attribute vertices",
         [](LineFixture& f) {
             f.Points(3);
             f.Attribute(2, 4);
         },
         "There is less available values in one of the specified vertex attributes than Coordinates"},
        {"PointSet", "empty nodes and no points",
         [](LineFixture& f) {
             f.Colors(0);
             f.Attribute(2, 0);
         },
         ""},
        {"IndexedLineSet", "fog depth per indexed point",
         [](LineFixture& f) {
             f.Points(4);
             f.Ints("coordIndex").GetValue() = {0, 3};
             f.NodeField("fogCoord").SetNode(SPtr<NodeBase>(new TestFogCoordinate(&f.env.context, 3)).Get());
         },
         "The coordIndex field includes indexes larger than the size of the available FogCoordinate values"},
        {"IndexedLineSetAdjacency", "attribute per indexed point",
         [](LineFixture& f) {
             f.Points(4);
             f.Colors(4);
             f.Ints("coordIndex").GetValue() = {0, 1, 2, 3};
             f.Attribute(3, 9);
         },
         "The coordIndex field includes indexes larger than the size the available values in one of the "
         "specified vertex attributes"},
        {"IndexedLineSet", "attribute covering the indexed points",
         [](LineFixture& f) {
             f.Points(4);
             f.Ints("coordIndex").GetValue() = {0, 1, -1, 2};
             f.Attribute(1, 3);
         },
         ""},
        {"IndexedLineSet", "index past the points",
         [](LineFixture& f) {
             f.Points(3);
             f.Ints("coordIndex").GetValue() = {0, 1, -1, 5};
         },
         kCoordTooLarge},
        {"IndexedLineSetAdjacency", "index past the points",
         [](LineFixture& f) {
             f.Points(3);
             f.Ints("coordIndex").GetValue() = {0, 1, -1, 3};
         },
         kCoordTooLarge},
        // Below -1 is neither an index nor a terminator.
        {"IndexedLineSet", "index below -1",
         [](LineFixture& f) {
             f.Points(3);
             f.Ints("coordIndex").GetValue() = {0, 1, -2, 2};
         },
         "The coordIndex field includes negative indexes other than -1"},
        {"IndexedLineSet", "colour index below -1",
         [](LineFixture& f) {
             f.Points(3);
             f.Colors(3);
             f.Ints("coordIndex").GetValue() = {0, 1, 2};
             f.Ints("colorIndex").GetValue() = {0, -3, 1};
         },
         "The colorIndex field includes negative indexes other than -1"},
        {"IndexedLineSet", "per-vertex colours by coordIndex",
         [](LineFixture& f) {
             f.Points(3);
             f.Colors(2);
             f.Ints("coordIndex").GetValue() = {0, 1, 2};
         },
         "The coordIndex field includes indexes larger than the size of the available Color values"},
        {"IndexedLineSet", "trailing terminators match",
         [](LineFixture& f) {
             f.Points(4);
             f.Colors(4);
             f.Ints("coordIndex").GetValue() = {0, 1, -1, 2, 3};
             f.Ints("colorIndex").GetValue() = {0, 1, -1, 2, 3, -1, -1};
         },
         ""},
        {"IndexedLineSet", "terminator where an index is",
         [](LineFixture& f) {
             f.Points(4);
             f.Colors(4);
             f.Ints("coordIndex").GetValue() = {0, 1, -1, 2, 3};
             f.Ints("colorIndex").GetValue() = {0, -1, 1, 2, 3};
         },
         kMismatch},
        {"IndexedLineSet", "colour indices longer",
         [](LineFixture& f) {
             f.Points(4);
             f.Colors(4);
             f.Ints("coordIndex").GetValue() = {0, 1};
             f.Ints("colorIndex").GetValue() = {0, 1, 2};
         },
         kMismatch},
        {"IndexedLineSet", "per-vertex colour index too large",
         [](LineFixture& f) {
             f.Points(4);
             f.Colors(2);
             f.Ints("coordIndex").GetValue() = {0, 1};
             f.Ints("colorIndex").GetValue() = {0, 2};
         },
         "The colorIndex field includes indexes larger than the size of the available Color values"},
        {"IndexedLineSet", "one colour for two polylines",
         [](LineFixture& f) {
             f.Points(4);
             f.Colors(1);
             f.PerPolyline();
             f.Ints("coordIndex").GetValue() = {0, 1, -1, 2, 3};
         },
         "There is less Color values available than the number of lineSegments"},
        {"IndexedLineSet", "other negatives end no polyline",
         [](LineFixture& f) {
             f.Points(4);
             f.Colors(1);
             f.PerPolyline();
             f.Ints("coordIndex").GetValue() = {0, 1, 2};
         },
         ""},
        {"IndexedLineSet", "colour indices short of the polylines",
         [](LineFixture& f) {
             f.Points(4);
             f.Colors(2);
             f.PerPolyline();
             f.Ints("coordIndex").GetValue() = {0, 1, -1, 2, 3, -1};
             f.Ints("colorIndex").GetValue() = {1};
         },
         "There is less values in the colorIndex field than the number of lineSegments"},
        // One colour per polyline: a -1 there would be read as a colour.
        {"IndexedLineSet", "per-polyline terminator",
         [](LineFixture& f) {
             f.Points(4);
             f.Colors(2);
             f.PerPolyline();
             f.Ints("coordIndex").GetValue() = {0, 1, -1, 2, 3};
             f.Ints("colorIndex").GetValue() = {1, -1};
         },
         "The colorIndex field includes negative indexes and colorPerVertex is false"},
    };
    GeometryTestEnv env;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.node) + ": " + row.what);
        LineFixture f(env, row.node);
        row.setup(f);
        EXPECT_EQ(f.set->Validate().value_or(""), row.message);
    }
}

struct Box {
    Vec3<float> size;
    Vec3<float> centre;
};

Box BoxOf(NodeBase& node) {
    Box box;
    node.UpdateBounds();
    node.GetBBoxSize(box.size);
    node.GetBBoxCenter(box.centre);
    return box;
}

TEST(PointLineSetsTest, BoxesFollowThePointsTheSetUses) {
    GeometryTestEnv env;
    LineFixture points(env, "PointSet");
    points.Points(1);
    static_cast<Coordinate*>(points.NodeField("coord").GetNode())->point.GetValue() = {{1, 2, 3}};
    Box box = BoxOf(*points.set);
    EXPECT_EQ(box.size, Vec3<float>(0.0001f, 0.0001f, 0.0001f));
    EXPECT_EQ(box.centre, Vec3<float>(1, 2, 3));

    // Once the coordinate node is gone, neither set keeps its old box.
    for (const char* name : {"PointSet", "LineSet"}) {
        LineFixture f(env, name);
        f.Points(3);
        EXPECT_EQ(BoxOf(*f.set).size, Vec3<float>(2, 0, 0)) << name;
        SFNodeDataType<47> none(nullptr);
        GeometryTestEnv::Set(*f.set, "coord", none);
        box = BoxOf(*f.set);
        EXPECT_EQ(box.size, Vec3<float>()) << name;
        EXPECT_EQ(box.centre, Vec3<float>()) << name;
    }

    for (const char* name : {"IndexedLineSet", "IndexedLineSetAdjacency"}) {
        LineFixture f(env, name);
        f.Points(3);
        f.Ints("coordIndex").GetValue() = {0, 1, -1, 5};
        box = BoxOf(*f.set);
        EXPECT_EQ(box.size, Vec3<float>(1, 0, 0)) << name;
        EXPECT_EQ(box.centre, Vec3<float>(0.5f, 0, 0)) << name;
        MF<int> none(std::vector<int>{-1, 7});
        GeometryTestEnv::Set(*f.set, "set_coordIndex", none);
        EXPECT_EQ(BoxOf(*f.set).size, Vec3<float>()) << name;
    }
}

template <class T> LineRenderFlags* Attach(NodeBase& node) {
    using Flags =
        std::conditional_t<std::is_same_v<T, IndexedLineSet>, IndexedLineRenderFlags, LineRenderFlags>;
    auto* cache = new Flags();
    static_cast<T&>(node).SetRenderCache(std::unique_ptr<Flags>(cache));
    cache->Clear();
    return cache;
}

TEST(PointLineSetsTest, ChangedPointsAndNewInputsReachTheCache) {
    GeometryTestEnv env;
    SPtr<Coordinate> shared = env.Make<Coordinate>("Coordinate");
    shared->point.GetValue() = {{0, 0, 0}, {1, 1, 1}};
    std::vector<LineFixture> sets;
    std::vector<LineRenderFlags*> caches;
    for (const char* name : {"PointSet", "LineSet", "IndexedLineSet", "IndexedLineSetAdjacency"}) {
        sets.emplace_back(env, name);
        sets.back().NodeField("coord").SetNode(shared.Get());
    }
    caches.push_back(Attach<PointSet>(*sets[0].set));
    caches.push_back(Attach<LineSet>(*sets[1].set));
    caches.push_back(Attach<IndexedLineSet>(*sets[2].set));
    caches.push_back(Attach<IndexedLineSetAdjacency>(*sets[3].set));
    for (LineFixture& f : sets) {
        f.set->UpdateBounds();
        if (f.set->GetNodeType() != 156)
            f.Ints(f.set->GetNodeType() == 107 ? "vertexCount" : "coordIndex").GetValue() = {0, 1};
    }

    MF<Vec3<float>> moved(std::vector<Vec3<float>>{{0, 0, 0}, {4, 4, 4}});
    GeometryTestEnv::Set(*shared, "point", moved);
    for (size_t i = 0; i < sets.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(caches[i]->changed, 1);
        EXPECT_EQ(caches[i]->coordChanged, 1);
        EXPECT_EQ(caches[i]->colorChanged, 0);
        EXPECT_EQ(BoxOf(*sets[i].set).size, Vec3<float>(4, 4, 4));
        // A new colour node is read again by every set.
        caches[i]->Clear();
        SFNodeDataType<47> color(nullptr);
        color.SetNode(env.Make("Color").Get());
        GeometryTestEnv::Set(*sets[i].set, "color", color);
        EXPECT_EQ(caches[i]->colorChanged, 1);
        caches[i]->Clear();
        sets[i].set->OnChildChanged(62, 0);
        EXPECT_EQ(caches[i]->fogCoordChanged, 1);
        caches[i]->Clear();
        sets[i].set->OnChildChanged(128, 0);
        EXPECT_EQ(caches[i]->changed, 0);
    }

    auto* indexed = static_cast<IndexedLineRenderFlags*>(caches[2]);
    indexed->Clear();
    MF<int> indices(std::vector<int>{1, 0});
    GeometryTestEnv::Set(*sets[2].set, "set_coordIndex", indices);
    EXPECT_EQ(sets[2].Ints("coordIndex").GetValue(), indices.GetValue());
    EXPECT_EQ(sets[2].Ints("set_coordIndex").GetValue(), indices.GetValue());
    EXPECT_EQ(indexed->coordIndexChanged, 1);
    EXPECT_EQ(indexed->coordChanged, 1);
    caches[3]->Clear();
    GeometryTestEnv::Set(*sets[3].set, "set_coordIndex", indices);
    EXPECT_EQ(caches[3]->coordChanged, 1);
    caches[1]->Clear();
    MF<int> counts(std::vector<int>{2});
    GeometryTestEnv::Set(*sets[1].set, "vertexCount", counts);
    EXPECT_EQ(caches[1]->coordChanged, 1);
}

} // namespace
