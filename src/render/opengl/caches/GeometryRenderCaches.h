#pragma once

namespace core {

class MeshBuffers;
class NodeBase;
class RenderBackend;

// What the drawing state asks of a geometry's arrays.
struct GeometryDrawState {
    bool texturing = false;
    bool lighting = true;
    // The material's transparency, which RGB colours carry as their alpha.
    float transparency = 0;
    // The tessellation resolution of primitives that give none of their own.
    int primitiveResolution = 10;
    bool strictConformance = false;
    // Lighting at a vertex depends on its normal alone here (directional lights, no specular highlight
    // to follow the viewer, no program, no coordinates generated from normals), so a triangle shaded
    // flat from one vertex looks the same as one shaded smooth from three with the same normal.
    bool flatFaces = false;
};

// Makes the render cache of a geometry node on its first visit, rebuilds what the node flagged since
// (or what the drawing state newly asks for: normals, texture coordinates, another transparency) and
// uploads it. Answers the buffers to draw, or null for a node that failed validation or a geometry this
// drawing path does not build.
const MeshBuffers* UpdateGeometryCache(NodeBase& node, RenderBackend& backend,
                                       const GeometryDrawState& state);

} // namespace core
