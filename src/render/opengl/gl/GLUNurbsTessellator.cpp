#include "render/opengl/gl/GLUNurbsTessellator.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <vector>

#include "render/caches/GeometryArrays.h"

namespace core {

namespace {

struct NurbsCollector {
    GeometryArrays& out;
    std::vector<float> texCoords;
    // The (u, v) of each vertex, from a colour surface that is u and v themselves.
    std::vector<float> parameters;
    MeshPrimitive primitive = MeshPrimitive::Triangles;
    uint32_t first = 0;
};

MeshPrimitive NurbsPrimitiveOf(GLenum type) {
    switch (type) {
    case GL_TRIANGLE_STRIP:
        return MeshPrimitive::TriangleStrip;
    case GL_TRIANGLE_FAN:
        return MeshPrimitive::TriangleFan;
    case GL_QUADS:
        return MeshPrimitive::Quads;
    case GL_QUAD_STRIP:
        return MeshPrimitive::QuadStrip;
    case GL_LINES:
        return MeshPrimitive::Lines;
    case GL_LINE_STRIP:
        return MeshPrimitive::LineStrip;
    case GL_POINTS:
        return MeshPrimitive::Points;
    default:
        return MeshPrimitive::Triangles;
    }
}

void GLAPIENTRY NurbsBegin(GLenum type, void* data) {
    auto* c = static_cast<NurbsCollector*>(data);
    c->primitive = NurbsPrimitiveOf(type);
    c->first = static_cast<uint32_t>(c->out.positions.size());
}

void GLAPIENTRY NurbsVertex(GLfloat* xyz, void* data) {
    auto* c = static_cast<NurbsCollector*>(data);
    c->out.positions.emplace_back(xyz[0], xyz[1], xyz[2]);
    // Every vertex gets a normal and coordinates, so the streams stay as long as the positions.
    if (c->out.normals.size() < c->out.positions.size())
        c->out.normals.resize(c->out.positions.size(), Vec3<float>(0, 0, 1));
    if (c->texCoords.size() < 2 * c->out.positions.size())
        c->texCoords.resize(2 * c->out.positions.size(), 0.0f);
    if (c->parameters.size() < 2 * c->out.positions.size())
        c->parameters.resize(2 * c->out.positions.size(), -1.0f);
}

// GLU hands the normal and texture coordinates of a vertex before the vertex itself.
void GLAPIENTRY NurbsNormal(GLfloat* n, void* data) {
    auto* c = static_cast<NurbsCollector*>(data);
    c->out.normals.resize(c->out.positions.size());
    c->out.normals.emplace_back(n[0], n[1], n[2]);
}

void GLAPIENTRY NurbsTexCoord(GLfloat* st, void* data) {
    auto* c = static_cast<NurbsCollector*>(data);
    c->texCoords.resize(2 * c->out.positions.size());
    c->texCoords.insert(c->texCoords.end(), {st[0], st[1]});
}

void GLAPIENTRY NurbsParameters(GLfloat* uv, void* data) {
    auto* c = static_cast<NurbsCollector*>(data);
    c->parameters.resize(2 * c->out.positions.size());
    c->parameters.insert(c->parameters.end(), {uv[0], uv[1]});
}

void GLAPIENTRY NurbsEnd(void* data) {
    auto* c = static_cast<NurbsCollector*>(data);
    const auto count = static_cast<uint32_t>(c->out.positions.size()) - c->first;
    c->out.AddRange(c->primitive, c->first, count);
    switch (c->primitive) {
    case MeshPrimitive::Triangles:
        c->out.triangleCount += count / 3;
        break;
    case MeshPrimitive::TriangleStrip:
    case MeshPrimitive::TriangleFan:
    case MeshPrimitive::QuadStrip:
        c->out.triangleCount += count >= 2 ? count - 2 : 0;
        break;
    case MeshPrimitive::Quads:
        c->out.triangleCount += count / 2;
        break;
    default:
        break;
    }
}

// Errors in the data leave whatever GLU delivered.
void GLAPIENTRY NurbsError(GLenum) {}

using NurbsCallback = void(GLAPIENTRY*)();

void NurbsSurfaceCall(GLUnurbs* renderer, const NurbsNet& net, GLenum type) {
    gluNurbsSurface(renderer, static_cast<GLint>(net.uKnots.size()), const_cast<GLfloat*>(net.uKnots.data()),
                    static_cast<GLint>(net.vKnots.size()), const_cast<GLfloat*>(net.vKnots.data()), 4,
                    4 * net.uDimension, const_cast<GLfloat*>(net.homogeneous.data()), net.uOrder, net.vOrder, type);
}

} // namespace

void GLUNurbsTessellator::Tessellate(const NurbsSurfaceInput& input, GeometryArrays& out) {
    out.Clear();
    const NurbsNet& net = input.surface;
    if (!net.IsConsistent(4))
        return;
    GLUnurbs* renderer = gluNewNurbsRenderer();
    if (!renderer)
        return;
    NurbsCollector collector{out, {}, {}};
    gluNurbsProperty(renderer, GLU_NURBS_MODE, GLU_NURBS_TESSELLATOR);
    // Sampling by parameter distance needs no matrices, so no GL context is read.
    gluNurbsProperty(renderer, GLU_AUTO_LOAD_MATRIX, GL_FALSE);
    gluNurbsProperty(renderer, GLU_CULLING, GL_FALSE);
    gluNurbsProperty(renderer, GLU_SAMPLING_METHOD, GLU_DOMAIN_DISTANCE);
    gluNurbsProperty(renderer, GLU_U_STEP, NurbsSamplingStep(input.uSamples, net.uKnots));
    gluNurbsProperty(renderer, GLU_V_STEP, NurbsSamplingStep(input.vSamples, net.vKnots));
    gluNurbsCallbackData(renderer, &collector);
    gluNurbsCallback(renderer, GLU_NURBS_BEGIN_DATA, reinterpret_cast<NurbsCallback>(NurbsBegin));
    gluNurbsCallback(renderer, GLU_NURBS_VERTEX_DATA, reinterpret_cast<NurbsCallback>(NurbsVertex));
    gluNurbsCallback(renderer, GLU_NURBS_NORMAL_DATA, reinterpret_cast<NurbsCallback>(NurbsNormal));
    gluNurbsCallback(renderer, GLU_NURBS_TEXTURE_COORD_DATA, reinterpret_cast<NurbsCallback>(NurbsTexCoord));
    gluNurbsCallback(renderer, GLU_NURBS_COLOR_DATA, reinterpret_cast<NurbsCallback>(NurbsParameters));
    gluNurbsCallback(renderer, GLU_NURBS_END_DATA, reinterpret_cast<NurbsCallback>(NurbsEnd));
    gluNurbsCallback(renderer, GLU_NURBS_ERROR, reinterpret_cast<NurbsCallback>(NurbsError));

    // The default texture surface: bilinear from (0, 0) to (1, 1) over the knot range.
    NurbsNet plain;
    plain.uKnots = {net.uKnots.front(), net.uKnots.front(), net.uKnots.back(), net.uKnots.back()};
    plain.vKnots = {net.vKnots.front(), net.vKnots.front(), net.vKnots.back(), net.vKnots.back()};
    plain.uOrder = plain.vOrder = plain.uDimension = plain.vDimension = 2;
    plain.homogeneous = {0, 0, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1, 1, 1, 0, 1};
    const NurbsNet& texture = input.hasTexture && input.texture.IsConsistent(4) ? input.texture : plain;
    // The same bilinear surface scaled to the knots gives each vertex its (u, v).
    NurbsNet parameters = plain;
    const float u0 = net.uKnots.front(), u1 = net.uKnots.back(), v0 = net.vKnots.front(), v1 = net.vKnots.back();
    parameters.homogeneous = {u0, v0, 0, 1, u1, v0, 0, 1, u0, v1, 0, 1, u1, v1, 0, 1};

    gluBeginSurface(renderer);
    for (const NurbsTrimLoop& loop : input.trimLoops) {
        gluBeginTrim(renderer);
        for (const NurbsTrimPiece& piece : loop) {
            if (piece.IsCurve()) {
                // GLU samples the curve itself.
                gluNurbsCurve(renderer, static_cast<GLint>(piece.knots.size()), const_cast<GLfloat*>(piece.knots.data()),
                              3, const_cast<GLfloat*>(piece.homogeneous.data()), piece.order, GLU_MAP1_TRIM_3);
                continue;
            }
            std::vector<GLfloat> points;
            points.reserve(piece.points.size() * 2);
            for (const Vec2<float>& p : piece.points)
                points.insert(points.end(), {p.x, p.y});
            gluPwlCurve(renderer, static_cast<GLint>(piece.points.size()), points.data(), 2, GLU_MAP1_TRIM_2);
        }
        gluEndTrim(renderer);
    }
    if (!input.withoutTexCoords)
        NurbsSurfaceCall(renderer, texture, GL_MAP2_TEXTURE_COORD_4);
    NurbsSurfaceCall(renderer, parameters, GL_MAP2_COLOR_4);
    NurbsSurfaceCall(renderer, net, GL_MAP2_VERTEX_4);
    gluEndSurface(renderer);
    gluDeleteNurbsRenderer(renderer);

    out.normals.resize(out.positions.size(), Vec3<float>(0, 0, 1));
    // GLU's normals go astray where a row of control points meets in one point (a sphere's poles):
    // the surface's own derivatives give the normal there, and everywhere else agree with GLU's.
    collector.parameters.resize(2 * out.positions.size(), -1.0f);
    for (size_t i = 0; i < out.positions.size(); ++i) {
        const float u = collector.parameters[2 * i];
        const float v = collector.parameters[2 * i + 1];
        Vec3<float> point;
        Vec3<float> normal;
        if (u >= u0 && u <= u1 && v >= v0 && v <= v1 && NurbsSurfacePoint(net, u, v, point, normal))
            out.normals[i] = normal;
    }
    if (input.withoutTexCoords)
        return;
    collector.texCoords.resize(2 * out.positions.size(), 0.0f);
    VertexStream coordinates;
    coordinates.components = 2;
    coordinates.values = std::move(collector.texCoords);
    out.texCoordSets.push_back(std::move(coordinates));
}

} // namespace core
