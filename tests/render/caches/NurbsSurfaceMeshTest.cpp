#include "render/caches/NurbsSurfaceMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "render/caches/GeometryArrays.h"
#include "render/opengl/gl/GLUNurbsTessellator.h"

namespace {

using core::NurbsNet;
using core::NurbsSurfaceInput;
using core::Vec2;
using core::Vec3;

TEST(NurbsSurfaceMesh, SampleCountsFollowTheTessellationFields) {
    struct Case {
        int32_t tessellation, dimension, samples;
    } cases[] = {
        {0, 4, 9}, {10, 4, 11}, {-2, 4, 9}, {1, 4, 2}, {2000000000, 4, core::kMaxNurbsSurfaceSamples},
        {-2000000000, 2000000000, core::kMaxNurbsSurfaceSamples}, {0, 0, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.samples, core::NurbsSurfaceSamples(c.tessellation, c.dimension))
            << c.tessellation << " " << c.dimension;
}

TEST(NurbsSurfaceMesh, KnotsAreKeptWhenTheyFitElseUniformAndClamped) {
    const std::vector<float> uniform{0, 0, 0, 0.5f, 1, 1, 1};
    struct Case {
        std::vector<double> given;
        std::vector<float> expected;
    } cases[] = {
        {{}, uniform},
        {{0, 0, 0, 1, 2, 2, 2}, {0, 0, 0, 1, 2, 2, 2}},
        {{0, 0, 1, 1}, uniform},               // too few
        {{0, 0, 0, 2, 1, 1, 1}, uniform},      // decreasing
        {{1, 1, 1, 1, 1, 1, 1}, uniform},      // no range
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, core::NurbsSurfaceKnots(c.given, 3, 4));
    // A dimension no net can have makes no vector of that size.
    EXPECT_TRUE(core::NurbsSurfaceKnots({}, 3, 2000000000).empty());
    // Weights missing or not positive count as 1.
    const std::vector<Vec3<float>> points{{1, 2, 3}, {1, 1, 1}, {2, 2, 2}};
    EXPECT_EQ((std::vector<float>{2, 4, 6, 2, 1, 1, 1, 1, 2, 2, 2, 1}),
              core::HomogeneousPoints(points, std::vector<double>{2, -1}));
}

// A flat order-2 patch over [-1, 1] x [-1, 1] at z 0 with `n` x `n` control points.
NurbsSurfaceInput FlatPatch(int32_t n) {
    NurbsSurfaceInput input;
    NurbsNet& net = input.surface;
    net.uOrder = net.vOrder = 2;
    net.uDimension = net.vDimension = n;
    for (int32_t v = 0; v < n; ++v)
        for (int32_t u = 0; u < n; ++u)
            net.homogeneous.insert(net.homogeneous.end(),
                                   {-1.0f + 2.0f * static_cast<float>(u) / static_cast<float>(n - 1),
                                    -1.0f + 2.0f * static_cast<float>(v) / static_cast<float>(n - 1), 0.0f, 1.0f});
    net.uKnots = net.vKnots = core::NurbsSurfaceKnots({}, 2, n);
    input.uSamples = input.vSamples = 5;
    return input;
}

TEST(NurbsSurfaceMesh, APatchBecomesTrianglesInsideItsHullWithNormalsAndCoordinates) {
    core::GLUNurbsTessellator tessellator;
    core::GeometryArrays out;
    tessellator.Tessellate(FlatPatch(3), out);
    ASSERT_FALSE(out.ranges.empty());
    EXPECT_GT(out.triangleCount, 8u);
    ASSERT_EQ(out.positions.size(), out.normals.size());
    ASSERT_EQ(1u, out.texCoordSets.size());
    ASSERT_EQ(out.positions.size(), out.texCoordSets[0].Count());
    float minS = 1, maxS = 0;
    for (size_t i = 0; i < out.positions.size(); ++i) {
        const Vec3<float>& p = out.positions[i];
        EXPECT_LE(std::abs(p.x), 1.0001f);
        EXPECT_LE(std::abs(p.y), 1.0001f);
        EXPECT_FLOAT_EQ(0.0f, p.z);
        EXPECT_NEAR(1.0f, std::abs(out.normals[i].z), 1e-3f);
        const float s = out.texCoordSets[0].values[2 * i];
        const float t = out.texCoordSets[0].values[2 * i + 1];
        // Without a texture net the coordinates run from (0, 0) to (1, 1) across the patch.
        EXPECT_NEAR(s, (p.x + 1) / 2, 1e-3f);
        EXPECT_NEAR(t, (p.y + 1) / 2, 1e-3f);
        minS = std::min(minS, s);
        maxS = std::max(maxS, s);
    }
    EXPECT_NEAR(0.0f, minS, 1e-4f);
    EXPECT_NEAR(1.0f, maxS, 1e-4f);
}

TEST(NurbsSurfaceMesh, ATrimmingLoopKeepsOnlyWhatItEncloses) {
    NurbsSurfaceInput input = FlatPatch(2);
    // Counter-clockwise around the middle of the (0..1, 0..1) domain.
    core::NurbsTrimPiece square;
    square.points = {{0.25f, 0.25f}, {0.75f, 0.25f}, {0.75f, 0.75f}, {0.25f, 0.75f}, {0.25f, 0.25f}};
    input.trimLoops.push_back({square});
    core::GLUNurbsTessellator tessellator;
    core::GeometryArrays out;
    tessellator.Tessellate(input, out);
    ASSERT_FALSE(out.positions.empty());
    for (const Vec3<float>& p : out.positions) {
        EXPECT_LE(std::abs(p.x), 0.5001f);
        EXPECT_LE(std::abs(p.y), 0.5001f);
    }
}

TEST(NurbsSurfaceMesh, InconsistentNetsDrawNothing) {
    struct Case {
        const char* what;
        void (*spoil)(NurbsNet&);
    } cases[] = {
        {"points missing", [](NurbsNet& n) { n.homogeneous.resize(n.homogeneous.size() - 4); }},
        {"order above dimension", [](NurbsNet& n) { n.uOrder = 4; }},
        {"order 1", [](NurbsNet& n) { n.vOrder = 1; }},
        {"knot count", [](NurbsNet& n) { n.uKnots.pop_back(); }},
        {"no points", [](NurbsNet& n) { n.homogeneous.clear(); }},
        {"huge net", [](NurbsNet& n) { n.uDimension = n.vDimension = 1 << 16; }},
    };
    core::GLUNurbsTessellator tessellator;
    for (const Case& c : cases) {
        NurbsSurfaceInput input = FlatPatch(3);
        c.spoil(input.surface);
        core::GeometryArrays out;
        out.positions.emplace_back(1, 2, 3);
        tessellator.Tessellate(input, out);
        EXPECT_TRUE(out.positions.empty()) << c.what;
        EXPECT_TRUE(out.ranges.empty()) << c.what;
    }
}

// The surface's point by its own equation: the sum of the basis functions (Cox-de Boor, recursively)
// times the homogeneous points, divided by the weight sum.
double Basis(const std::vector<float>& k, size_t i, int32_t order, double t) {
    if (order == 1) {
        // The last non-empty span holds the end of the range.
        const bool atEnd = t == k.back() && k[i] < t && k[i + 1] == t;
        return (k[i] <= t && t < k[i + 1]) || atEnd ? 1.0 : 0.0;
    }
    double sum = 0;
    if (k[i + order - 1] > k[i])
        sum += (t - k[i]) / (k[i + order - 1] - k[i]) * Basis(k, i, order - 1, t);
    if (k[i + order] > k[i + 1])
        sum += (k[i + order] - t) / (k[i + order] - k[i + 1]) * Basis(k, i + 1, order - 1, t);
    return sum;
}

Vec3<double> Evaluate(const NurbsNet& n, double u, double v) {
    double x = 0, y = 0, z = 0, w = 0;
    for (int32_t j = 0; j < n.vDimension; ++j)
        for (int32_t i = 0; i < n.uDimension; ++i) {
            const double b = Basis(n.uKnots, static_cast<size_t>(i), n.uOrder, u) *
                             Basis(n.vKnots, static_cast<size_t>(j), n.vOrder, v);
            const float* p = &n.homogeneous[4 * static_cast<size_t>(j * n.uDimension + i)];
            x += b * p[0];
            y += b * p[1];
            z += b * p[2];
            w += b * p[3];
        }
    return Vec3<double>(x / w, y / w, z / w);
}

Vec3<double> Cross(const Vec3<double>& a, const Vec3<double>& b) {
    return Vec3<double>(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

double Dot(const Vec3<double>& a, const Vec3<float>& b) {
    const double length = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
    return (a.x * b.x + a.y * b.y + a.z * b.z) / length;
}

// The rational quadratic unit sphere: a full circle of 9 points along u times a half circle of 5 from
// pole to pole along v, each span a patch of its own (double inner knots), with knots scaled by `scale`.
NurbsSurfaceInput UnitSphere(float scale) {
    NurbsSurfaceInput input;
    NurbsNet& net = input.surface;
    const float h = std::sqrt(0.5f);
    const float cx[9] = {1, 1, 0, -1, -1, -1, 0, 1, 1}, cy[9] = {0, 1, 1, 1, 0, -1, -1, -1, 0};
    const float cw[9] = {1, h, 1, h, 1, h, 1, h, 1};
    const float sr[5] = {0, 1, 1, 1, 0}, sz[5] = {-1, -1, 0, 1, 1}, sw[5] = {1, h, 1, h, 1};
    net.uOrder = net.vOrder = 3;
    net.uDimension = 9;
    net.vDimension = 5;
    for (int v = 0; v < 5; ++v)
        for (int u = 0; u < 9; ++u) {
            const float w = cw[u] * sw[v];
            net.homogeneous.insert(net.homogeneous.end(), {cx[u] * sr[v] * w, cy[u] * sr[v] * w, sz[v] * w, w});
        }
    net.uKnots = {0, 0, 0, 0.25f, 0.25f, 0.5f, 0.5f, 0.75f, 0.75f, 1, 1, 1};
    net.vKnots = {0, 0, 0, 0.5f, 0.5f, 1, 1, 1};
    for (float& k : net.uKnots)
        k *= scale;
    for (float& k : net.vKnots)
        k *= scale;
    input.uSamples = input.vSamples = 19;
    return input;
}

// A wavy rational patch of the given order over non-uniform clamped knots starting at `first`.
NurbsSurfaceInput WavyPatch(int32_t order, float first) {
    NurbsSurfaceInput input;
    NurbsNet& net = input.surface;
    net.uOrder = net.vOrder = order;
    net.uDimension = 6;
    net.vDimension = 5;
    for (int j = 0; j < net.vDimension; ++j)
        for (int i = 0; i < net.uDimension; ++i) {
            const float w = 1.0f + 0.6f * static_cast<float>((i * 7 + j * 3) % 4);
            const float z = std::sin(1.3f * static_cast<float>(i)) * std::cos(0.9f * static_cast<float>(j));
            net.homogeneous.insert(net.homogeneous.end(),
                                   {static_cast<float>(i) * w, static_cast<float>(j) * w, z * w, w});
        }
    auto knots = [&](int32_t dimension, std::vector<float> inner) {
        std::vector<float> k(static_cast<size_t>(order), first);
        for (float each : inner)
            k.push_back(first + each);
        k.insert(k.end(), static_cast<size_t>(order), first + 3.0f);
        EXPECT_EQ(k.size(), static_cast<size_t>(dimension + order));
        return k;
    };
    net.uKnots = order == 3 ? knots(6, {0.5f, 1.8f, 2.0f}) : knots(6, {1.0f, 2.5f});
    net.vKnots = order == 3 ? knots(5, {1.2f, 2.6f}) : knots(5, {1.5f});
    input.uSamples = input.vSamples = 12;
    return input;
}

// Every vertex lies where the surface's equation puts it, and carries the surface's normal there: along
// the seams between its patches and at a sphere's poles, where a row of points meets, too.
TEST(NurbsSurfaceMesh, VerticesAndNormalsFollowTheSurfaceEquation) {
    struct Case {
        const char* what;
        NurbsSurfaceInput input;
        bool sphere;
    };
    const Case cases[] = {
        {"sphere", UnitSphere(1), true},
        {"sphere, knots to 4", UnitSphere(4), true},
        {"order 3 from 0", WavyPatch(3, 0), false},
        {"order 3 from 2", WavyPatch(3, 2), false},
        {"order 4 from -1", WavyPatch(4, -1), false},
    };
    core::GLUNurbsTessellator tessellator;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const NurbsNet& net = c.input.surface;
        core::GeometryArrays out;
        tessellator.Tessellate(c.input, out);
        ASSERT_GT(out.positions.size(), 50u);
        ASSERT_EQ(out.normals.size(), out.positions.size());
        ASSERT_EQ(out.texCoordSets.size(), 1u);
        const double u0 = net.uKnots.front(), u1 = net.uKnots.back();
        const double v0 = net.vKnots.front(), v1 = net.vKnots.back();
        double worstPoint = 0, worstNormal = 1;
        for (size_t i = 0; i < out.positions.size(); ++i) {
            // The default texture coordinates run from 0 to 1 over the knots: they give the vertex's (u, v).
            const double u = u0 + (u1 - u0) * out.texCoordSets[0].values[2 * i];
            const double v = v0 + (v1 - v0) * out.texCoordSets[0].values[2 * i + 1];
            const Vec3<double> expected = Evaluate(net, u, v);
            const Vec3<float>& p = out.positions[i];
            worstPoint = std::max({worstPoint, std::abs(expected.x - p.x), std::abs(expected.y - p.y),
                                   std::abs(expected.z - p.z)});
            Vec3<double> normal = expected;
            if (!c.sphere) {
                // Central differences a little inside the domain.
                const double hu = 1e-4 * (u1 - u0), hv = 1e-4 * (v1 - v0);
                const double cu = std::clamp(u, u0 + hu, u1 - hu), cv = std::clamp(v, v0 + hv, v1 - hv);
                normal = Cross(Evaluate(net, cu + hu, cv) - Evaluate(net, cu - hu, cv),
                               Evaluate(net, cu, cv + hv) - Evaluate(net, cu, cv - hv));
            }
            worstNormal = std::min(worstNormal, Dot(normal, out.normals[i]));
        }
        EXPECT_LT(worstPoint, 1e-4);
        EXPECT_GT(worstNormal, 0.999);
    }
}

// Samples per unit of parameter: the samples spread over the knot range wherever it starts, and a range
// that ends at 0 or below divides by nothing.
TEST(NurbsSurfaceMesh, SamplingStepSpreadsTheSamplesOverTheKnotRange) {
    struct Case {
        int32_t samples;
        std::vector<float> knots;
        float step;
    } cases[] = {
        {9, {0, 0, 1, 1}, 9},    {11, {0, 0, 1, 1}, 11},  {9, {0, 0, 0, 2, 4, 4, 4}, 2.25f},
        {9, {10, 10, 11, 11}, 9}, {9, {-1, -1, 0, 0}, 9}, {9, {-4, -4, -2, -2}, 4.5f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(c.step, core::NurbsSamplingStep(c.samples, c.knots)) << c.knots.front();
}

} // namespace
