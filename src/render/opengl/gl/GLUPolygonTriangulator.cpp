#include "render/opengl/gl/GLUPolygonTriangulator.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace core {

namespace {

// Vertex numbers travel through GLU as its vertex data, so GLU allocates nothing per vertex of ours. They
// are shifted by one: GLU marks an unused combine source with null, which must not read as vertex 0.
void* VertexData(intptr_t n) {
    return reinterpret_cast<void*>(n + 1);
}
int32_t VertexNumber(void* data) {
    return static_cast<int32_t>(reinterpret_cast<intptr_t>(data) - 1);
}

void GLAPIENTRY TessBegin(GLenum, void*) {}
void GLAPIENTRY TessEnd(void*) {}
// Registering an edge-flag callback makes GLU deliver independent triangles only, never fans or strips.
void GLAPIENTRY TessEdgeFlag(GLboolean, void*) {}

void GLAPIENTRY TessVertex(void* vertex, void* sink) {
    static_cast<TessellationSink*>(sink)->AddIndex(VertexNumber(vertex));
}

void GLAPIENTRY TessCombine(GLdouble coords[3], void* data[4], GLfloat weights[4], void** out, void* sink) {
    int32_t sources[4];
    float w[4];
    for (int i = 0; i < 4; ++i) {
        // GLU passes null for an unused source (with weight 0); it reads as vertex 0.
        sources[i] = data[i] ? VertexNumber(data[i]) : 0;
        w[i] = data[i] ? weights[i] : 0.0f;
    }
    *out = VertexData(static_cast<TessellationSink*>(sink)->Combine(coords, sources, w));
}

void GLAPIENTRY TessError(GLenum error, void* sink) {
    switch (error) {
    case GLU_TESS_MISSING_BEGIN_POLYGON:
    case GLU_TESS_MISSING_BEGIN_CONTOUR:
    case GLU_TESS_MISSING_END_POLYGON:
    case GLU_TESS_MISSING_END_CONTOUR:
    case GLU_TESS_NEED_COMBINE_CALLBACK:
        return;
    case GLU_TESS_COORD_TOO_LARGE:
        static_cast<TessellationSink*>(sink)->ReportError(TessellationSink::Error::CoordTooLarge);
        return;
    default:
        static_cast<TessellationSink*>(sink)->ReportError(TessellationSink::Error::Other);
    }
}

using TessCallback = void(GLAPIENTRY*)();

GLUtesselator* NewTriangleTessellator(TessellationSink& sink) {
    GLUtesselator* tess = gluNewTess();
    if (!tess) {
        sink.ReportError(TessellationSink::Error::Other);
        return nullptr;
    }
    gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<TessCallback>(TessBegin));
    gluTessCallback(tess, GLU_TESS_END_DATA, reinterpret_cast<TessCallback>(TessEnd));
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<TessCallback>(TessEdgeFlag));
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<TessCallback>(TessVertex));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<TessCallback>(TessCombine));
    gluTessCallback(tess, GLU_TESS_ERROR_DATA, reinterpret_cast<TessCallback>(TessError));
    return tess;
}

bool AllFinite(std::span<const Vec3<float>> vertices) {
    for (const Vec3<float>& v : vertices)
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
            return false;
    return true;
}

// GLU guesses a polygon's plane from three of its corners, and on a polygon that is not flat that plane
// can be seen edge-on by a part of it, which then folds flat in the projection and is lost. The sum of
// the polygon's edge cross products (Newell's normal) views it from where it is widest; zero (a polygon
// with no area, or a bow tie of two equal halves) leaves the guess to GLU.
void GiveContourNormal(GLUtesselator* tess, std::span<const Vec3<float>> contour) {
    double n[3] = {0, 0, 0};
    for (size_t k = 0; k < contour.size(); ++k) {
        const Vec3<float>& a = contour[k];
        const Vec3<float>& b = contour[(k + 1) % contour.size()];
        n[0] += (static_cast<double>(a.y) - b.y) * (static_cast<double>(a.z) + b.z);
        n[1] += (static_cast<double>(a.z) - b.z) * (static_cast<double>(a.x) + b.x);
        n[2] += (static_cast<double>(a.x) - b.x) * (static_cast<double>(a.y) + b.y);
    }
    if (!std::isfinite(n[0]) || !std::isfinite(n[1]) || !std::isfinite(n[2]))
        n[0] = n[1] = n[2] = 0;
    gluTessNormal(tess, n[0], n[1], n[2]);
}

// Hands GLU the next `size` vertices from `next` on as one contour. GLU keeps the coordinates' addresses
// until the polygon ends, so they live in `coords`, which holds a place for every vertex.
void FeedContour(GLUtesselator* tess, std::span<const Vec3<float>> vertices, int32_t size,
                 std::vector<GLdouble>& coords, size_t& next) {
    gluTessBeginContour(tess);
    for (int32_t k = 0; k < size && next < vertices.size(); ++k, ++next) {
        GLdouble* c = &coords[next * 3];
        c[0] = vertices[next].x;
        c[1] = vertices[next].y;
        c[2] = vertices[next].z;
        gluTessVertex(tess, c, VertexData(static_cast<intptr_t>(next)));
    }
    gluTessEndContour(tess);
}

} // namespace

void GLUPolygonTriangulator::Triangulate(std::span<const Vec3<float>> vertices,
                                         std::span<const int32_t> contourSizes, TessellationSink& sink) {
    GLUtesselator* tess = NewTriangleTessellator(sink);
    if (!tess)
        return;
    std::vector<GLdouble> coords(vertices.size() * 3);
    size_t next = 0;
    bool skipped = false;
    for (int32_t size : contourSizes) {
        const size_t count = std::min(static_cast<size_t>(std::max(size, 0)), vertices.size() - next);
        if (!AllFinite(vertices.subspan(next, count))) {
            next += count;
            skipped = true;
            continue;
        }
        GiveContourNormal(tess, vertices.subspan(next, count));
        gluTessBeginPolygon(tess, &sink);
        FeedContour(tess, vertices, size, coords, next);
        gluTessEndPolygon(tess);
    }
    gluDeleteTess(tess);
    if (skipped)
        sink.ReportError(TessellationSink::Error::NonFinite);
}

void GLUPolygonTriangulator::TriangulateRegion(std::span<const Vec3<float>> vertices,
                                               std::span<const int32_t> contourSizes, TessellationSink& sink) {
    if (!AllFinite(vertices)) {
        sink.ReportError(TessellationSink::Error::NonFinite);
        return;
    }
    GLUtesselator* tess = NewTriangleTessellator(sink);
    if (!tess)
        return;
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
    gluTessNormal(tess, 0, 0, 1);
    std::vector<GLdouble> coords(vertices.size() * 3);
    size_t next = 0;
    gluTessBeginPolygon(tess, &sink);
    for (int32_t size : contourSizes)
        FeedContour(tess, vertices, size, coords, next);
    gluTessEndPolygon(tess);
    gluDeleteTess(tess);
}

} // namespace core
