#include "../../../core/fields/EventProbe.h"
#include "../GeometryTestEnv.h"

#include "core/fields/MF.h"
#include "core/fields/MFDouble.h"
#include "core/fields/SF.h"
#include "core/math/Vec2.h"
#include "core/math/Vec3.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/nodefields/SFGenericNode.h"
#include "nodes/geometry/Coordinate.h"
#include "nodes/geometry/nurbs/Contour2D.h"
#include "nodes/geometry/nurbs/NurbsPatchSurface.h"
#include "nodes/geometry/nurbs/NurbsSet.h"
#include "nodes/geometry/nurbs/NurbsTextureCoordinate.h"
#include "nodes/geometry/nurbs/NurbsTrimmedSurface.h"
#include "render/caches/NurbsSurfaceRenderFlags.h"
#include "render/caches/NurbsTextureCoordinateRenderFlags.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace core;
using namespace core::geometry_test;

namespace {

using Flags = NurbsSurfaceRenderFlags;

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

void ClearAll(NurbsSurfaceRenderFlags& cache) {
    cache.controlPointChanged = cache.weightChanged = cache.uTessellationChanged =
        cache.vTessellationChanged = cache.trimChanged = cache.texCoordChanged = 0;
}

// Gives the surface a cache with every flag clear.
NurbsSurfaceRenderFlags& AttachCache(NodeBase& surface) {
    auto* cache = new NurbsSurfaceRenderFlags();
    ClearAll(*cache);
    if (auto* patch = dynamic_cast<NurbsPatchSurface*>(&surface))
        patch->SetRenderCache(std::unique_ptr<NurbsSurfaceRenderFlags>(cache));
    else
        static_cast<NurbsTrimmedSurface&>(surface).SetRenderCache(
            std::unique_ptr<NurbsSurfaceRenderFlags>(cache));
    return *cache;
}

// The names of the flags that are set.
std::vector<std::string> SetFlags(const NurbsSurfaceRenderFlags& cache) {
    const std::pair<const char*, uint8_t Flags::*> all[] = {{"controlPoint", &Flags::controlPointChanged},
                                                            {"weight", &Flags::weightChanged},
                                                            {"uTessellation", &Flags::uTessellationChanged},
                                                            {"vTessellation", &Flags::vTessellationChanged},
                                                            {"trim", &Flags::trimChanged},
                                                            {"texCoord", &Flags::texCoordChanged}};
    std::vector<std::string> names;
    for (const auto& [name, flag] : all)
        if (cache.*flag)
            names.emplace_back(name);
    return names;
}

std::unique_ptr<MFGenericNode> ListOf(std::vector<NodeBase*> nodes) {
    auto list = std::make_unique<MFGenericNode>(nullptr);
    for (NodeBase* node : nodes)
        list->AddNode(node);
    return list;
}

std::unique_ptr<SFGenericNode> Holding(NodeBase* node) {
    auto field = std::make_unique<SFGenericNode>(nullptr);
    field->SetNode(node);
    return field;
}

TEST(NurbsSurfacesTest, BoxIsThatOfTheControlPoints) {
    GeometryTestEnv env;
    for (const char* name : {"NurbsPatchSurface", "NurbsTrimmedSurface"}) {
        SCOPED_TRACE(name);
        SPtr<NodeBase> surface = env.Make(name);
        EXPECT_TRUE(surface->UpdateBounds());
        EXPECT_EQ(Size(*surface), Vec3<float>(0, 0, 0));
        SPtr<Coordinate> points = env.Make<Coordinate>("Coordinate");
        points->point.GetValue() = {{0, 0, 0}, {1, 0, 0}, {0, 2, 1}, {1, 2, 1}};
        GeometryTestEnv::Set(*surface, "controlPoint", *Holding(points.Get()));
        SF<int> dimension(7);
        GeometryTestEnv::Set(*surface, "uDimension", dimension);
        EXPECT_TRUE(surface->UpdateBounds());
        EXPECT_EQ(Size(*surface), Vec3<float>(1, 2, 1));
        EXPECT_EQ(Center(*surface), Vec3<float>(0.5f, 1, 0.5f));
    }
}

struct SurfaceRow {
    const char* field;
    std::function<std::unique_ptr<NodeField>(GeometryTestEnv&)> value;
    std::vector<std::string> patchFlags;
    std::vector<std::string> trimmedFlags;
    int patchEvents;
    int trimmedEvents;
};

template <class F, class V> std::function<std::unique_ptr<NodeField>(GeometryTestEnv&)> Of(V value) {
    return [value](GeometryTestEnv&) { return std::make_unique<F>(value); };
}

std::function<std::unique_ptr<NodeField>(GeometryTestEnv&)> NodeOf(const char* name) {
    return [name](GeometryTestEnv& env) { return Holding(env.Make(name).Get()); };
}

TEST(NurbsSurfacesTest, HandlersFlagWhatTheCacheMustTessellateAgain) {
    const std::vector<SurfaceRow> rows = {
        {"controlPoint", NodeOf("Coordinate"), {"controlPoint"}, {"controlPoint"}, 1, 1},
        // Another texture-coordinate surface means other texture coordinates.
        {"texCoord", NodeOf("NurbsTextureCoordinate"), {"texCoord"}, {"texCoord"}, 1, 1},
        {"weight", Of<MFDouble>(std::vector<double>{2}), {"weight"}, {"weight"}, 1, 1},
        {"uTessellation", Of<SF<int>>(5), {"uTessellation"}, {"uTessellation"}, 1, 1},
        {"vTessellation", Of<SF<int>>(5), {"vTessellation"}, {"vTessellation"}, 1, 1},
        // The value it already has: the patch sends and flags nothing.
        {"uTessellation", Of<SF<int>>(0), {}, {"uTessellation"}, 0, 1},
        {"vTessellation", Of<SF<int>>(0), {}, {"vTessellation"}, 0, 1},
        {"uKnot", Of<MFDouble>(std::vector<double>{0, 1}), {}, {}, 1, 1},
        {"uOrder", Of<SF<int>>(2), {}, {}, 1, 1},
        {"vDimension", Of<SF<int>>(2), {}, {}, 1, 1},
        {"solid", Of<SF<bool>>(false), {}, {}, 1, 1},
    };
    GeometryTestEnv env;
    for (const SurfaceRow& row : rows) {
        for (const char* name : {"NurbsPatchSurface", "NurbsTrimmedSurface"}) {
            SCOPED_TRACE(std::string(name) + "." + row.field);
            const bool patch = std::string(name) == "NurbsPatchSurface";
            SPtr<NodeBase> node = env.Make(name);
            NurbsSurfaceRenderFlags& cache = AttachCache(*node);
            NodeField* field = node->GetField(node->GetFieldIndex(row.field));
            test::EventProbe& probe = test::Probe(*field);
            std::unique_ptr<NodeField> value = row.value(env);
            GeometryTestEnv::Set(*node, row.field, *value);
            EXPECT_TRUE(field->Equals(*value));
            EXPECT_EQ(SetFlags(cache), patch ? row.patchFlags : row.trimmedFlags);
            EXPECT_EQ(probe.events, patch ? row.patchEvents : row.trimmedEvents);
        }
    }
}

TEST(NurbsSurfacesTest, ChangesBelowTheSurfaceReachItsCache) {
    GeometryTestEnv env;
    SPtr<NurbsTrimmedSurface> surface = env.Make<NurbsTrimmedSurface>("NurbsTrimmedSurface");
    SPtr<Coordinate> points = env.Make<Coordinate>("Coordinate");
    SPtr<NodeBase> contour = env.Make("Contour2D");
    SPtr<NodeBase> polyline = env.Make("ContourPolyline2D");
    SPtr<NodeBase> curve = env.Make("NurbsCurve2D");
    surface->controlPoint.SetNode(points.Get());
    GeometryTestEnv::Set(*contour, "children", *ListOf({polyline.Get()}));
    NurbsSurfaceRenderFlags& cache = AttachCache(*surface);
    // A new list of contours is a new trimming.
    GeometryTestEnv::Set(*surface, "trimmingContour", *ListOf({contour.Get(), curve.Get()}));
    EXPECT_EQ(SetFlags(cache), std::vector<std::string>{"trim"});
    ClearAll(cache);

    MF<Vec2<float>> loop(std::vector<Vec2<float>>{{0, 0}, {1, 0}, {1, 1}, {0, 0}});
    GeometryTestEnv::Set(*polyline, "controlPoint", loop);
    EXPECT_EQ(SetFlags(cache), std::vector<std::string>{"trim"}) << "through the contour";
    ClearAll(cache);
    GeometryTestEnv::Set(*curve, "controlPoint", loop);
    EXPECT_EQ(SetFlags(cache), std::vector<std::string>{"trim"}) << "held directly";
    ClearAll(cache);
    MF<Vec3<float>> moved(std::vector<Vec3<float>>{{1, 1, 1}});
    GeometryTestEnv::Set(*points, "point", moved);
    EXPECT_EQ(SetFlags(cache), std::vector<std::string>{"controlPoint"});
    ClearAll(cache);

    GeometryTestEnv::Set(*surface, "removeTrimmingContour", *ListOf({contour.Get()}));
    ASSERT_EQ(surface->trimmingContour.GetCount(), 1u);
    EXPECT_EQ(surface->trimmingContour.GetNode(0), curve.Get());
    EXPECT_EQ(SetFlags(cache), std::vector<std::string>{"trim"});
    ClearAll(cache);
    GeometryTestEnv::Set(*surface, "addTrimmingContour", *ListOf({contour.Get()}));
    ASSERT_EQ(surface->trimmingContour.GetCount(), 2u);
    EXPECT_EQ(surface->trimmingContour.GetNode(1), contour.Get());
    EXPECT_EQ(SetFlags(cache), std::vector<std::string>{"trim"});
}

TEST(NurbsSurfacesTest, SetBoxIsTheUnionOfItsSurfacesUnlessGiven) {
    GeometryTestEnv env;
    auto surfaceAt = [&env](float x) {
        SPtr<Coordinate> points = env.Make<Coordinate>("Coordinate");
        points->point.GetValue() = {{x - 1, -1, -1}, {x + 1, 1, 1}};
        SPtr<NodeBase> surface = env.Make("NurbsPatchSurface");
        GeometryTestEnv::Set(*surface, "controlPoint", *Holding(points.Get()));
        return surface;
    };
    SPtr<NurbsSet> set = env.Make<NurbsSet>("NurbsSet");
    EXPECT_TRUE(set->UpdateBounds());
    EXPECT_EQ(Size(*set), Vec3<float>(0, 0, 0));
    SPtr<NodeBase> first = surfaceAt(0), second = surfaceAt(4);
    GeometryTestEnv::Set(*set, "children", *ListOf({first.Get(), env.Make("NurbsPatchSurface").Get()}));
    GeometryTestEnv::Set(*set, "addGeometry", *ListOf({second.Get()}));
    EXPECT_EQ(set->children.GetCount(), 3u);
    EXPECT_TRUE(set->UpdateBounds());
    EXPECT_EQ(Size(*set), Vec3<float>(6, 2, 2)) << "a surface without points adds nothing";
    EXPECT_EQ(Center(*set), Vec3<float>(2, 0, 0));
    GeometryTestEnv::Set(*set, "removeGeometry", *ListOf({second.Get()}));
    EXPECT_TRUE(set->UpdateBounds());
    EXPECT_EQ(Size(*set), Vec3<float>(2, 2, 2));

    SF<Vec3<float>> size(Vec3<float>(10, 10, 10)), center(Vec3<float>(1, 1, 1));
    GeometryTestEnv::Set(*set, "bboxSize", size);
    GeometryTestEnv::Set(*set, "bboxCenter", center);
    EXPECT_FALSE(set->UpdateBounds());
    EXPECT_EQ(Size(*set), Vec3<float>(10, 10, 10));
    EXPECT_EQ(Center(*set), Vec3<float>(1, 1, 1));
    EXPECT_TRUE(set->IsOfType(4)) << "bounded";
}

TEST(NurbsSurfacesTest, TextureCoordinateSurfaceFlagsOnlyItsOwnCache) {
    GeometryTestEnv env;
    SPtr<NurbsTextureCoordinate> coordinates = env.Make<NurbsTextureCoordinate>("NurbsTextureCoordinate");
    SPtr<NurbsPatchSurface> surface = env.Make<NurbsPatchSurface>("NurbsPatchSurface");
    surface->texCoord.SetNode(coordinates.Get());
    NurbsSurfaceRenderFlags& surfaceCache = AttachCache(*surface);
    auto* cache = new NurbsTextureCoordinateRenderFlags();
    EXPECT_EQ(cache->controlPointChanged + cache->weightChanged + cache->uKnotChanged + cache->vKnotChanged,
              0);
    coordinates->SetRenderCache(std::unique_ptr<NurbsTextureCoordinateRenderFlags>(cache));
    MF<float> weights(std::vector<float>{1, 2});
    GeometryTestEnv::Set(*coordinates, "weight", weights);
    MFDouble knots(std::vector<double>{0, 0, 1, 1});
    GeometryTestEnv::Set(*coordinates, "vKnot", knots);
    SF<int> order(2);
    GeometryTestEnv::Set(*coordinates, "uOrder", order);
    EXPECT_EQ(cache->weightChanged, 1);
    EXPECT_EQ(cache->vKnotChanged, 1);
    EXPECT_EQ(cache->controlPointChanged + cache->uKnotChanged, 0);
    EXPECT_EQ(coordinates->uOrder.GetValue(), 2);
    EXPECT_TRUE(SetFlags(surfaceCache).empty());
}

} // namespace
