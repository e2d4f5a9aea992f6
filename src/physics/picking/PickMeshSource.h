#pragma once

#include "physics/picking/PickMesh.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace core {

class NodeBase;

namespace picking {

// The triangles of one mesh geometry node (face, triangle, quad, fan and strip sets, elevation grids,
// extrusions, NURBS surfaces), made by the same tessellators the renderer draws with and kept until the
// node's inputs change. Whether they changed is decided on the inputs themselves, compared with the copy
// kept from the last build, so an edit is never missed and an unchanged mesh is never built twice.
class PickMeshSource {
public:
    static bool Handles(int nodeType);
    // The node's triangles, built again only when its inputs changed; null for a node of another kind.
    const PickMesh* Update(NodeBase& node);
    PickMesh::Sides GetSides() const { return m_sides; }
    // A face, triangle or quad set whose drawn arrays carry texture coordinates (its own, or ones made
    // for a texture); false for one never drawn and for the other kinds.
    bool DrawnWithTexCoords() const { return m_drawnTexCoords; }
    // An elevation grid's cells were split along the diagonal from their first corner to the opposite one
    // (a geographic grid drawn in strips), not along the other.
    bool GridDiagonalFromOrigin() const { return m_diagonalFromOrigin; }

    // The inputs seen so far, byte by byte, against the ones of the last build.
    class Fingerprint {
    public:
        void Begin() {
            m_position = 0;
            m_same = !m_bytes.empty();
        }
        void Add(const void* data, size_t size);
        template <class T> void AddValue(const T& value) { Add(&value, sizeof value); }
        template <class Span> void AddSpan(const Span& values) {
            AddValue(values.size());
            if (!values.empty())
                Add(values.data(), values.size() * sizeof(values[0]));
        }
        // True when every input matched the last build's.
        bool End();

    private:
        std::vector<unsigned char> m_bytes;
        size_t m_position = 0;
        bool m_same = false;
    };

private:
    Fingerprint m_fingerprint;
    PickMesh m_mesh;
    PickMesh::Sides m_sides = PickMesh::Sides::Both;
    bool m_drawnTexCoords = false;
    bool m_diagonalFromOrigin = false;
};

} // namespace picking
} // namespace core
