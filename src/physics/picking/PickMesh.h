#pragma once

#include "core/math/Vec2.h"
#include "core/math/Vec3.h"
#include "physics/picking/RayShapes.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace core {

class GeometryArrays;

namespace picking {

// A geometry's triangles prepared for ray tests: the vertices with their optional normals and texture
// coordinates, three vertex numbers per triangle, and a bounding-volume tree over the triangles so a
// ray visits only the few whose boxes it meets.
class PickMesh {
public:
    enum class Sides : uint8_t {
        Both,
        // Only faces seen from their front are hit; the front is where the counter-clockwise normal
        // points (CounterClockwise) or the other side (Clockwise).
        CounterClockwise,
        Clockwise,
    };

    void Clear();
    // Takes the triangles the drawing arrays hold (triangle lists, strips, fans and quads; points and
    // lines give none), with the first texture coordinate set of two components.
    void AddArrays(const GeometryArrays& arrays);
    void AddVertex(const Vec3<float>& position) { positions.push_back(position); }
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c);
    // Builds the tree; call once the triangles are in.
    void Finish();

    size_t TriangleCount() const { return triangles.size() / 3; }
    bool Empty() const { return triangles.empty(); }

    // Every triangle the ray meets (t >= 0, no farther than maxT) goes to accept with its number,
    // roughly nearest first, not in the order of the numbers; accept answers the new farthest parameter
    // still of interest (or a negative value for no limit). The hit carries the blended normal, or the
    // hit face's unit normal turned to its front without normals or with faceNormals set, and the
    // blended texture coordinate (unchanged without texture coordinates).
    void Intersect(const Vec3<float>& o, const Vec3<float>& d, Sides sides, float maxT,
                   const std::function<float(const SurfaceHit&, uint32_t triangle)>& accept) const;

    std::vector<Vec3<float>> positions;
    std::vector<Vec3<float>> normals;
    std::vector<Vec2<float>> texCoords;
    std::vector<uint32_t> triangles;
    // Hits report their face's normal even where the vertices have normals.
    bool faceNormals = false;
    // The faces' fronts are their clockwise sides.
    bool clockwiseFront = false;
    // With faceNormals, the normal of each triangle's face where the faces are more than the triangles
    // (a quad's, a face set's polygon's), pointing where the counter-clockwise one does; empty, or zero
    // for a triangle, where it reports its own.
    std::vector<Vec3<float>> triangleFaceNormals;

private:
    struct TreeNode {
        Vec3<float> min;
        Vec3<float> max;
        // A leaf holds `count` triangles from `first` in `order`; an inner node has children first + 1
        // and `second`.
        uint32_t first = 0;
        uint32_t second = 0;
        uint32_t count = 0;
    };
    uint32_t _Build(uint32_t begin, uint32_t end, std::vector<Vec3<float>>& centers, int depth);
    bool _TestTriangle(uint32_t triangle, const Vec3<float>& o, const Vec3<float>& d, Sides sides, float maxT,
                       SurfaceHit& hit) const;

    std::vector<TreeNode> m_tree;
    std::vector<uint32_t> m_order;
};

// The plain test of one triangle (V0, V1, V2) whose front is where (V1 - V0) x (V2 - V0) points:
// the parameter and the weights of V1 and V2 of the hit, or false.
bool IntersectTriangle(const Vec3<float>& o, const Vec3<float>& d, const Vec3<float>& v0, const Vec3<float>& v1,
                       const Vec3<float>& v2, PickMesh::Sides sides, float& t, float& u, float& v);

} // namespace picking
} // namespace core
