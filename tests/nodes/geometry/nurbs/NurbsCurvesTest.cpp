#include "../ChildChangeRecorder.h"
#include "../GeometryTestEnv.h"

#include "core/fields/MF.h"
#include "core/fields/MFDouble.h"
#include "core/fields/SF.h"
#include "core/math/Vec2.h"
#include "core/math/Vec3.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/nodefields/SFGenericNode.h"
#include "nodes/geometry/Coordinate.h"
#include "nodes/geometry/CoordinateDouble.h"
#include "nodes/geometry/nurbs/Contour2D.h"
#include "nodes/geometry/nurbs/NurbsCurve.h"
#include "nodes/geometry/nurbs/NurbsCurve2D.h"
#include "render/caches/NurbsCurveRenderFlags.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace core;
using namespace core::geometry_test;

namespace {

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

// A cache whose flags are all clear and whose basis table holds one row.
NurbsCurveRenderFlags* CleanCache() {
    auto* cache = new NurbsCurveRenderFlags();
    cache->controlPointChanged = cache->weightChanged = cache->knotChanged = cache->tessellationChanged = 0;
    cache->basisTable.assign(1, {1.0});
    return cache;
}

std::unique_ptr<MFGenericNode> ListOf(std::vector<NodeBase*> nodes) {
    auto list = std::make_unique<MFGenericNode>(nullptr);
    for (NodeBase* node : nodes)
        list->AddNode(node);
    return list;
}

TEST(NurbsCurvesTest, BoxesAreThoseOfTheControlPoints) {
    GeometryTestEnv env;
    SPtr<NurbsCurve> curve = env.Make<NurbsCurve>("NurbsCurve");
    EXPECT_TRUE(curve->UpdateBounds());
    EXPECT_EQ(Size(*curve), Vec3<float>(0, 0, 0));
    for (const char* kind : {"Coordinate", "CoordinateDouble"}) {
        SCOPED_TRACE(kind);
        SPtr<CoordinateBase> points = env.Make<CoordinateBase>(kind);
        points->point.GetValue() = {{0, 0, 0}, {2, 4, 0}, {4, 0, -2}};
        SFGenericNode holder(nullptr);
        holder.SetNode(points.Get());
        GeometryTestEnv::Set(*curve, "controlPoint", holder);
        MFDouble weights(std::vector<double>{5, 0.1, 2});
        GeometryTestEnv::Set(*curve, "weight", weights);
        EXPECT_TRUE(curve->UpdateBounds());
        EXPECT_EQ(Size(*curve), Vec3<float>(4, 4, 2));
        EXPECT_EQ(Center(*curve), Vec3<float>(2, 2, -1));
        EXPECT_FALSE(curve->UpdateBounds());
    }
    SPtr<NurbsCurve2D> flat = env.Make<NurbsCurve2D>("NurbsCurve2D");
    MF<Vec2<float>> points(std::vector<Vec2<float>>{{-1, 2}, {3, 4}});
    GeometryTestEnv::Set(*flat, "controlPoint", points);
    EXPECT_TRUE(flat->UpdateBounds());
    EXPECT_EQ(Size(*flat), Vec3<float>(4, 2, 0));
    EXPECT_EQ(Center(*flat), Vec3<float>(1, 3, 0));
}

struct CurveRow {
    const char* node;
    const char* field;
    std::function<std::unique_ptr<NodeField>()> value;
    std::vector<uint8_t NurbsCurveRenderFlags::*> flags;
    bool dropsBasis;
    bool marksChanged;
    bool tellsParents;
};

template <class F, class V> std::function<std::unique_ptr<NodeField>()> Holding(V value) {
    return [value] { return std::make_unique<F>(value); };
}

TEST(NurbsCurvesTest, HandlersFlagTheCacheInputsTheyChange) {
    using C = NurbsCurveRenderFlags;
    const std::vector<CurveRow> rows = {
        {"NurbsCurve", "tessellation", Holding<SF<int>>(8), {&C::tessellationChanged}, true, false, false},
        {"NurbsCurve",
         "weight",
         Holding<MFDouble>(std::vector<double>{1, 2}),
         {&C::weightChanged},
         false,
         false,
         false},
        // The basis values are computed over the knots.
        {"NurbsCurve",
         "knot",
         Holding<MFDouble>(std::vector<double>{0, 0, 1, 1}),
         {&C::knotChanged, &C::tessellationChanged},
         true,
         false,
         false},
        {"NurbsCurve", "closed", Holding<SF<bool>>(true), {}, false, false, false},
        {"NurbsCurve", "order", Holding<SF<int>>(2), {}, false, false, false},
        {"NurbsCurve2D",
         "controlPoint",
         Holding<MF<Vec2<float>>>(std::vector<Vec2<float>>{{1, 1}}),
         {&C::controlPointChanged},
         false,
         true,
         true},
        {"NurbsCurve2D",
         "weight",
         Holding<MFDouble>(std::vector<double>{2}),
         {&C::weightChanged},
         false,
         true,
         true},
        {"NurbsCurve2D", "tessellation", Holding<SF<int>>(8), {&C::tessellationChanged}, true, false, false},
        {"NurbsCurve2D", "knot", Holding<MFDouble>(std::vector<double>{0, 1}), {}, false, false, false},
        {"NurbsCurve2D", "order", Holding<SF<int>>(2), {}, false, false, false},
    };
    GeometryTestEnv env;
    for (const CurveRow& row : rows) {
        SCOPED_TRACE(std::string(row.node) + "." + row.field);
        SPtr<NodeBase> node = env.Make(row.node);
        SPtr<ChildChangeRecorder> parent(new ChildChangeRecorder(&env.context));
        parent->held.SetNode(node.Get());
        NurbsCurveRenderFlags* cache = CleanCache();
        if (auto* curve = dynamic_cast<NurbsCurve*>(node.Get()))
            curve->SetRenderCache(std::unique_ptr<NurbsCurveRenderFlags>(cache));
        else
            static_cast<NurbsCurve2D&>(*node).SetRenderCache(std::unique_ptr<NurbsCurveRenderFlags>(cache));
        node->UpdateBounds();
        std::unique_ptr<NodeField> value = row.value();
        GeometryTestEnv::Set(*node, row.field, *value);
        EXPECT_TRUE(node->GetField(node->GetFieldIndex(row.field))->Equals(*value));
        for (uint8_t C::*flag :
             {&C::controlPointChanged, &C::weightChanged, &C::knotChanged, &C::tessellationChanged}) {
            const bool expected = std::find(row.flags.begin(), row.flags.end(), flag) != row.flags.end();
            EXPECT_EQ(cache->*flag, expected ? 1 : 0);
        }
        EXPECT_EQ(cache->basisTable.empty(), row.dropsBasis);
        EXPECT_EQ(node->HasFlag(NodeBase::FlagChanged), row.marksChanged);
        if (row.tellsParents) {
            ASSERT_EQ(parent->changes.size(), 1u);
            EXPECT_EQ(parent->changes[0], std::make_pair(uint16_t(131), uint16_t(0)));
        } else {
            EXPECT_TRUE(parent->changes.empty());
        }
        parent->held.ClearNode();
    }
}

TEST(NurbsCurvesTest, ChangedPointsOfAnyCoordinateNodeReachTheCurveCache) {
    GeometryTestEnv env;
    for (const char* kind : {"Coordinate", "CoordinateDouble"}) {
        SCOPED_TRACE(kind);
        SPtr<NurbsCurve> curve = env.Make<NurbsCurve>("NurbsCurve");
        SPtr<CoordinateBase> points = env.Make<CoordinateBase>(kind);
        curve->controlPoint.SetNode(points.Get());
        NurbsCurveRenderFlags* cache = CleanCache();
        curve->SetRenderCache(std::unique_ptr<NurbsCurveRenderFlags>(cache));
        curve->UpdateBounds();
        MF<Vec3<float>> moved(std::vector<Vec3<float>>{{1, 2, 3}});
        GeometryTestEnv::Set(*points, "point", moved);
        EXPECT_EQ(cache->controlPointChanged, 1);
        EXPECT_EQ(cache->weightChanged, 0);
        EXPECT_TRUE(curve->UpdateBounds()) << "the box follows the points";
        EXPECT_EQ(Size(*curve), Vec3<float>(0, 0, 0));
        EXPECT_EQ(Center(*curve), Vec3<float>(1, 2, 3));
    }
}

TEST(NurbsCurvesTest, ContoursPassCurveChangesUpAndEditTheirChildren) {
    GeometryTestEnv env;
    SPtr<Contour2D> contour = env.Make<Contour2D>("Contour2D");
    SPtr<ChildChangeRecorder> surface(new ChildChangeRecorder(&env.context));
    surface->held.SetNode(contour.Get());
    SPtr<NodeBase> polyline = env.Make("ContourPolyline2D");
    SPtr<NodeBase> curve = env.Make("NurbsCurve2D");
    GeometryTestEnv::Set(*contour, "children", *ListOf({polyline.Get()}));
    GeometryTestEnv::Set(*contour, "addChildren", *ListOf({curve.Get(), polyline.Get()}));
    ASSERT_EQ(contour->children.GetCount(), 2u) << "a node already held is not added twice";
    EXPECT_EQ(contour->children.GetNode(1), curve.Get());
    surface->changes.clear();

    MF<Vec2<float>> points(std::vector<Vec2<float>>{{0, 0}, {1, 0}, {1, 1}});
    GeometryTestEnv::Set(*polyline, "controlPoint", points);
    GeometryTestEnv::Set(*curve, "controlPoint", points);
    ASSERT_EQ(surface->changes.size(), 2u);
    EXPECT_EQ(surface->changes[0].first, 43);
    EXPECT_EQ(surface->changes[1].first, 131);

    GeometryTestEnv::Set(*contour, "removeChildren", *ListOf({polyline.Get()}));
    ASSERT_EQ(contour->children.GetCount(), 1u);
    EXPECT_EQ(contour->children.GetNode(0), curve.Get());
    EXPECT_EQ(surface->changes.back().first, 42) << "a new set of curves is a new loop";
    surface->held.ClearNode();
}

} // namespace
