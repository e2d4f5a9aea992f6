#include "../FieldTableRows.h"

#include "core/fields/MFDouble.h"
#include "core/math/Rotation4.h"
#include "core/math/Vec2.h"
#include "core/math/Vec3.h"

#include <gtest/gtest.h>

#include <vector>

using namespace core;
using namespace core::geometry_test;

namespace {

namespace F = FieldCode;
constexpr int kInit = AccessCode::InitializeOnly;
constexpr int kIn = AccessCode::InputOnly;
constexpr int kOut = AccessCode::OutputOnly;
constexpr int kInOut = AccessCode::InputOutput;

// The surface fields from uTessellation on, shared by both surfaces' tables.
std::vector<EntryRow> SurfaceTail() {
    return {{"uTessellation", F::SFInt32, kInOut}, {"vTessellation", F::SFInt32, kInOut},
            {"weight", F::MFDouble, kInOut},       {"solid", F::SFBool, kInit},
            {"uClosed", F::SFBool, kInit},         {"uDimension", F::SFInt32, kInit},
            {"uKnot", F::MFDouble, kInit},         {"uOrder", F::SFInt32, kInit},
            {"vClosed", F::SFBool, kInit},         {"vDimension", F::SFInt32, kInit},
            {"vKnot", F::MFDouble, kInit},         {"vOrder", F::SFInt32, kInit},
            {"metadata", F::SFNode, kInOut}};
}

// The curve interpolators' table; "controlPoints" ends in s.
std::vector<EntryRow> CurveInterpolator(int valueType) {
    return {{"set_fraction", F::SFFloat, kIn}, {"controlPoints", F::SFNode, kInOut},
            {"knot", F::MFDouble, kInOut},     {"order", F::SFInt32, kInOut},
            {"weight", F::MFDouble, kInOut},   {"value_changed", valueType, kOut},
            {"metadata", F::SFNode, kInOut}};
}

std::vector<EntryRow> Concat(std::vector<EntryRow> head, const std::vector<EntryRow>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

TEST(NurbsFieldTablesTest, NamesOrderTypesAndAccessMatch) {
    const std::vector<TableRow> tables = {
        {"NurbsCurve",
         130,
         {{"controlPoint", F::SFNode, kInOut},
          {"tessellation", F::SFInt32, kInOut},
          {"weight", F::MFDouble, kInOut},
          {"closed", F::SFBool, kInit},
          {"knot", F::MFDouble, kInit},
          {"order", F::SFInt32, kInit},
          {"metadata", F::SFNode, kInOut}}},
        {"NurbsCurve2D",
         131,
         {{"controlPoint", F::MFVec2f, kInOut},
          {"tessellation", F::SFInt32, kInOut},
          {"weight", F::MFDouble, kInOut},
          {"knot", F::MFDouble, kInit},
          {"order", F::SFInt32, kInit},
          {"closed", F::SFBool, kInit},
          {"metadata", F::SFNode, kInOut}}},
        {"ContourPolyline2D", 43, {{"controlPoint", F::MFVec2f, kInOut}, {"metadata", F::SFNode, kInOut}}},
        {"Contour2D",
         42,
         {{"addChildren", F::MFNode, kIn},
          {"removeChildren", F::MFNode, kIn},
          {"children", F::MFNode, kInOut},
          {"metadata", F::SFNode, kInOut}}},
        {"NurbsPatchSurface", 133,
         Concat({{"controlPoint", F::SFNode, kInOut}, {"texCoord", F::SFNode, kInOut}}, SurfaceTail())},
        {"NurbsTrimmedSurface", 138,
         Concat({{"addTrimmingContour", F::MFNode, kIn},
                 {"removeTrimmingContour", F::MFNode, kIn},
                 {"controlPoint", F::SFNode, kInOut},
                 {"texCoord", F::SFNode, kInOut},
                 {"trimmingContour", F::MFNode, kInOut}},
                SurfaceTail())},
        {"NurbsSet",
         135,
         {{"addGeometry", F::MFNode, kIn},
          {"removeGeometry", F::MFNode, kIn},
          {"children", F::MFNode, kInOut},
          {"tessellationScale", F::SFFloat, kInOut},
          {"metadata", F::SFNode, kInOut},
          {"bboxCenter", F::SFVec3f, kInit},
          {"bboxSize", F::SFVec3f, kInit}}},
        {"NurbsTextureCoordinate",
         137,
         {{"controlPoint", F::MFVec2f, kInOut},
          {"weight", F::MFFloat, kInOut},
          {"uDimension", F::SFInt32, kInit},
          {"vDimension", F::SFInt32, kInit},
          {"uKnot", F::MFDouble, kInit},
          {"vKnot", F::MFDouble, kInit},
          {"uOrder", F::SFInt32, kInit},
          {"vOrder", F::SFInt32, kInit},
          {"metadata", F::SFNode, kInOut}}},
        {"NurbsPositionInterpolator", 134, CurveInterpolator(F::SFVec3f)},
        {"NurbsOrientationInterpolator", 132, CurveInterpolator(F::SFRotation)},
        {"NurbsSurfaceInterpolator",
         136,
         {{"set_fraction", F::SFVec2f, kIn},
          {"controlPoint", F::SFNode, kInOut},
          {"weight", F::MFDouble, kInOut},
          {"position_changed", F::SFVec3f, kOut},
          {"normal_changed", F::SFVec3f, kOut},
          {"uDimension", F::SFInt32, kInOut},
          {"uKnot", F::MFDouble, kInOut},
          {"uOrder", F::SFInt32, kInOut},
          {"vDimension", F::SFInt32, kInOut},
          {"vKnot", F::MFDouble, kInOut},
          {"vOrder", F::SFInt32, kInOut},
          {"metadata", F::SFNode, kInOut}}},
    };
    GeometryTestEnv env;
    for (const TableRow& table : tables)
        ExpectTable(env, table);
}

TEST(NurbsFieldTablesTest, ConstructorsSetTheDefaults) {
    std::vector<DefaultRow> rows = {
        {"NurbsCurve", "tessellation", Value(0)},
        {"NurbsCurve", "weight", Empty<MFDouble>()},
        {"NurbsCurve", "closed", Value(false)},
        {"NurbsCurve", "knot", Empty<MFDouble>()},
        {"NurbsCurve", "order", Value(3)},
        {"NurbsCurve2D", "controlPoint", Empty<MF<Vec2<float>>>()},
        {"NurbsCurve2D", "tessellation", Value(0)},
        {"NurbsCurve2D", "knot", Empty<MFDouble>()},
        {"NurbsCurve2D", "order", Value(3)},
        {"NurbsCurve2D", "closed", Value(false)},
        {"ContourPolyline2D", "controlPoint", Empty<MF<Vec2<float>>>()},
        {"NurbsSet", "tessellationScale", Value(1.0f)},
        {"NurbsSet", "bboxCenter", Value(Vec3<float>(0, 0, 0))},
        {"NurbsSet", "bboxSize", Value(Vec3<float>(-1, -1, -1))},
        {"NurbsTextureCoordinate", "controlPoint", Empty<MF<Vec2<float>>>()},
        {"NurbsTextureCoordinate", "weight", Empty<MF<float>>()},
        {"NurbsTextureCoordinate", "uDimension", Value(0)},
        {"NurbsTextureCoordinate", "vKnot", Empty<MFDouble>()},
        {"NurbsTextureCoordinate", "uOrder", Value(3)},
        {"NurbsTextureCoordinate", "vOrder", Value(3)},
        {"NurbsPositionInterpolator", "set_fraction", Value(0.0f)},
        {"NurbsPositionInterpolator", "value_changed", Value(Vec3<float>(0, 0, 0))},
        {"NurbsOrientationInterpolator", "value_changed", Value(Rotation4<float>(0, 0, 1, 0))},
        {"NurbsSurfaceInterpolator", "set_fraction", Value(Vec2<float>(0, 0))},
        {"NurbsSurfaceInterpolator", "position_changed", Value(Vec3<float>(0, 0, 0))},
        {"NurbsSurfaceInterpolator", "normal_changed", Value(Vec3<float>(0, 0, 0))},
        {"NurbsSurfaceInterpolator", "uDimension", Value(0)},
        {"NurbsSurfaceInterpolator", "vOrder", Value(3)},
    };
    for (const char* curve : {"NurbsPositionInterpolator", "NurbsOrientationInterpolator"}) {
        rows.push_back({curve, "knot", Empty<MFDouble>()});
        rows.push_back({curve, "order", Value(3)});
        rows.push_back({curve, "weight", Empty<MFDouble>()});
    }
    for (const char* surface : {"NurbsPatchSurface", "NurbsTrimmedSurface"}) {
        rows.push_back({surface, "uTessellation", Value(0)});
        rows.push_back({surface, "vTessellation", Value(0)});
        rows.push_back({surface, "weight", Empty<MFDouble>()});
        rows.push_back({surface, "solid", Value(true)});
        rows.push_back({surface, "uClosed", Value(false)});
        rows.push_back({surface, "uDimension", Value(0)});
        rows.push_back({surface, "uKnot", Empty<MFDouble>()});
        rows.push_back({surface, "uOrder", Value(3)});
        rows.push_back({surface, "vClosed", Value(false)});
        rows.push_back({surface, "vDimension", Value(0)});
        rows.push_back({surface, "vOrder", Value(3)});
    }
    GeometryTestEnv env;
    for (const DefaultRow& row : rows)
        ExpectDefault(env, row);
}

} // namespace
