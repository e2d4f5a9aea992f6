#include <GL/glew.h>

#include "core/abstract/ComposedGeometryBase.h"
#include "core/abstract/GeometryBase.h"
#include "core/fields/FieldCodes.h"
#include "core/fields/SF.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/nodefields/SFGenericNode.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/util/PrefetchAhead.h"
#include "nodes/appearance/FillProperties.h"
#include "nodes/appearance/Material.h"
#include "nodes/appearance/TwoSidedMaterial.h"
#include "nodes/geometry/ArcClose2D.h"
#include "nodes/geometry/Box.h"
#include "nodes/geometry/Circle2D.h"
#include "nodes/geometry/Cone.h"
#include "nodes/geometry/Cylinder.h"
#include "nodes/geometry/Disk2D.h"
#include "nodes/geo/GeoElevationGrid.h"
#include "nodes/geometry/ElevationGrid.h"
#include "nodes/geometry/Extrusion.h"
#include "nodes/geometry/IndexedFaceSet.h"
#include "nodes/geometry/IndexedPatchSet.h"
#include "nodes/geometry/PatchSet.h"
#include "nodes/geometry/PointSet.h"
#include "nodes/geometry/Rectangle2D.h"
#include "nodes/geometry/Sphere.h"
#include "nodes/geometry/TriangleSet2D.h"
#include "nodes/geometry/nurbs/NurbsPatchSurface.h"
#include "nodes/geometry/nurbs/NurbsTrimmedSurface.h"
#include "render/opengl/OpenGLRenderEngine.h"
#include "render/opengl/caches/GeometryRenderCaches.h"
#include "render/opengl/caches/MeshBuffers.h"
#include "render/opengl/draw/OpenGLRenderVisitor.h"
#include "services/Registry.h"

#include <algorithm>
#include <array>

#include "core/module/RenderStatistics.h"

namespace core {

namespace {

enum class MeshKind : uint8_t { Filled, Lines, Points };

// Rectangle2D and the disc family lay out their outline before their surface: the surface draws, the
// outline only where the shape is not filled (DrawsOutlineOnly).
bool HasOutline(const PackedGeometry& layout) {
    return layout.ranges.size() > 1 && layout.ranges.front().primitive == MeshPrimitive::LineLoop;
}

// An outlined shape under fill properties that are not filled, and a Circle2D or Rectangle2D whose own
// filled field is FALSE, show the outline alone.
bool DrawsOutlineOnly(NodeBase& node, const FillProperties* fill) {
    if (fill && !fill->filled.GetValue())
        return true;
    switch (node.GetNodeType()) {
    case NodeTypeCircle2D:
        return !static_cast<Circle2D&>(node).filled.GetValue();
    case NodeTypeRectangle2D:
        return !static_cast<Rectangle2D&>(node).filled.GetValue();
    default:
        return false;
    }
}

MeshKind KindOf(const PackedGeometry& layout) {
    if (HasOutline(layout))
        return MeshKind::Filled;
    switch (layout.ranges.front().primitive) {
    case MeshPrimitive::Points:
        return MeshKind::Points;
    case MeshPrimitive::Lines:
    case MeshPrimitive::LineStrip:
    case MeshPrimitive::LineStripAdjacency:
    case MeshPrimitive::LineLoop:
        return MeshKind::Lines;
    default:
        return MeshKind::Filled;
    }
}

// GL_POINTS is 0, so a primitive without a GL mode is told by a value no mode has.
constexpr GLenum kNoGLPrimitive = 0xFFFFFFFFu;

GLenum GLPrimitive(MeshPrimitive primitive) {
    switch (primitive) {
    case MeshPrimitive::Points:
        return GL_POINTS;
    case MeshPrimitive::Lines:
        return GL_LINES;
    case MeshPrimitive::LineStrip:
        return GL_LINE_STRIP;
    case MeshPrimitive::LineStripAdjacency:
        return GL_LINE_STRIP_ADJACENCY;
    case MeshPrimitive::LineLoop:
        return GL_LINE_LOOP;
    case MeshPrimitive::Triangles:
        return GL_TRIANGLES;
    case MeshPrimitive::TriangleStrip:
        return GL_TRIANGLE_STRIP;
    case MeshPrimitive::TriangleFan:
        return GL_TRIANGLE_FAN;
    case MeshPrimitive::Quads:
        return GL_QUADS;
    case MeshPrimitive::QuadStrip:
        return GL_QUAD_STRIP;
    case MeshPrimitive::Patches:
        return GL_PATCHES;
    }
    return kNoGLPrimitive;
}

bool TessellationDrawable() {
    return GLEW_VERSION_4_0 == GL_TRUE || GLEW_ARB_tessellation_shader == GL_TRUE;
}

// The vertices per patch of a patch set, 0 for any other node.
int32_t PatchVerticesOf(const NodeBase& node) {
    switch (node.GetNodeType()) {
    case NodeTypePatchSet:
        return static_cast<const PatchSet&>(node).patchVertices.GetValue();
    case NodeTypeIndexedPatchSet:
        return static_cast<const IndexedPatchSet&>(node).patchVertices.GetValue();
    default:
        return 0;
    }
}

GeometryBuffers BuffersOf(const MeshBuffers& mesh) {
    const PackedGeometry& layout = mesh.Layout();
    GeometryBuffers buffers;
    buffers.vertexBuffer = mesh.Vertices();
    buffers.normalOffset = layout.normalOffset;
    buffers.colorOffset = layout.colorOffset;
    buffers.colorComponents = layout.colorComponents ? layout.colorComponents : 3;
    buffers.fogCoordOffset = layout.fogCoordOffset;
    buffers.texCoordOffsets = layout.texCoordOffsets;
    buffers.attribOffsets = layout.attribOffsets;
    return buffers;
}

enum class RangeSet : uint8_t { All, Outline, Surface };

// What a draw of `count` vertices as `mode` puts on screen, for the statistics display.
void CountPrimitives(RenderStatistics& statistics, GLenum mode, int64_t count) {
    if (count <= 0)
        return;
    switch (mode) {
    case GL_POINTS:
        statistics.pointsRendered += static_cast<int32_t>(count);
        break;
    case GL_LINES:
        statistics.linesRendered += static_cast<int32_t>(count / 2);
        break;
    case GL_LINE_STRIP:
        statistics.linesRendered += static_cast<int32_t>(count - 1);
        break;
    case GL_LINE_STRIP_ADJACENCY:
        // The first and last corners only give the neighbours of the strip's ends.
        statistics.linesRendered += static_cast<int32_t>(std::max<int64_t>(count - 3, 0));
        break;
    case GL_LINE_LOOP:
        statistics.linesRendered += static_cast<int32_t>(count);
        break;
    case GL_TRIANGLES:
        statistics.trianglesRendered += static_cast<int32_t>(count / 3);
        break;
    case GL_QUADS:
    case GL_PATCHES:
        statistics.trianglesRendered += static_cast<int32_t>(count / 4 * 2);
        break;
    default:
        // Strips, fans and polygons: one triangle per vertex after the first two.
        statistics.trianglesRendered += static_cast<int32_t>(std::max<int64_t>(count - 2, 0));
        break;
    }
}

bool IsBlack(const Color3<float>& c) {
    return c.r == 0.0f && c.g == 0.0f && c.b == 0.0f;
}

// Whether the lighting of a vertex depends on its normal alone, so that a face whose vertices share one
// normal comes out the same shaded flat from one vertex as shaded smooth from all: every light is
// directional (the headlight is), no specular colour (the viewer is local, so highlights move across a
// face), no program, and no texture coordinates generated from the normals.
bool LightingByNormalAlone(const OpenGLDrawState& state, const NodeBase* texCoord) {
    if (!GLEW_VERSION_3_2 && !GLEW_ARB_provoking_vertex)
        return false;
    if (state.GetProgram() != 0)
        return false;
    if (texCoord && texCoord->GetNodeType() != NodeTypeTextureCoordinate &&
        texCoord->GetNodeType() != NodeTypeTextureCoordinate3D && texCoord->GetNodeType() != NodeTypeTextureCoordinate4D)
        return false;
    const OpenGLDrawState::Appearance& appearance = state.GetAppearance();
    if (!appearance.lit)
        return true;
    if (appearance.material) {
        if (!IsBlack(appearance.material->specularColor.GetValue()))
            return false;
    } else if (const TwoSidedMaterial* twoSided = appearance.twoSidedMaterial) {
        if (!IsBlack(twoSided->specularColor.GetValue()) || !IsBlack(twoSided->backSpecularColor.GetValue()))
            return false;
    } else {
        return false;
    }
    for (const EnabledLight& light : state.GetEnabledLights())
        if (light.node && light.node->GetNodeType() != NodeTypeDirectionalLight)
            return false;
    return true;
}

void DrawRanges(const MeshBuffers& mesh, RenderStatistics* statistics, RangeSet set = RangeSet::All) {
    const PackedGeometry& layout = mesh.Layout();
    // Each triangle's first vertex carries its face's normal.
    GLint shadeModel = GL_SMOOTH;
    if (layout.flatFaces) {
        glGetIntegerv(GL_SHADE_MODEL, &shadeModel);
        glShadeModel(GL_FLAT);
        glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    }
    const bool indexed = mesh.Indices() != 0 && layout.indexSize != 0;
    if (indexed)
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.Indices());
    const GLenum indexType = layout.indexSize == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    const bool outlined = HasOutline(layout);
    for (size_t i = 0; i < layout.ranges.size(); ++i) {
        const GeometryArrays::Range& range = layout.ranges[i];
        const bool outline = outlined && i == 0;
        if ((set == RangeSet::Outline && !outline) || (set == RangeSet::Surface && outline))
            continue;
        const GLenum mode = GLPrimitive(range.primitive);
        if (mode == kNoGLPrimitive)
            continue;
        if (statistics)
            CountPrimitives(*statistics, mode, static_cast<int64_t>(range.count));
        if (indexed) {
            const uintptr_t offset = static_cast<uintptr_t>(range.first) * layout.indexSize;
            glDrawElements(mode, static_cast<GLsizei>(range.count), indexType, reinterpret_cast<const void*>(offset));
        } else {
            glDrawArrays(mode, static_cast<GLint>(range.first), static_cast<GLsizei>(range.count));
        }
    }
    if (indexed)
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    if (layout.flatFaces) {
        glProvokingVertex(GL_LAST_VERTEX_CONVENTION);
        glShadeModel(static_cast<GLenum>(shadeModel));
    }
}

// Field values are read by their type code: a cast per field and frame was a large part of drawing a
// world of many small shapes.
bool BoolOf(NodeField* field, bool fallback) {
    if (!field || field->GetType() != SF<bool>::kTypeCode)
        return fallback;
    return static_cast<SF<bool>*>(field)->GetValue();
}

// Whether the node's class is one of the composed geometries: one cast per class, then by type number.
bool IsComposedGeometry(const NodeBase& node) {
    const int type = node.GetNodeType();
    if (type < 0 || type > kLastNamedNodeType)
        return dynamic_cast<const ComposedGeometryBase*>(&node) != nullptr;
    thread_local std::array<int8_t, kLastNamedNodeType + 1> known{};
    int8_t& answer = known[static_cast<size_t>(type)];
    if (answer == 0)
        answer = dynamic_cast<const ComposedGeometryBase*>(&node) ? 1 : -1;
    return answer > 0;
}

template <class T> bool SolidOf(NodeBase& node) {
    return static_cast<T&>(node).solid.GetValue();
}

// Winding, culling and the property nodes the arrays bind to; primitives keep the defaults but `solid`.
GeometrySurface SurfaceOf(NodeBase& node) {
    GeometrySurface surface;
    switch (node.GetNodeType()) {
    case NodeTypeElevationGrid: {
        auto& grid = static_cast<ElevationGrid&>(node);
        surface.solid = grid.solid.GetValue();
        surface.ccw = grid.ccw.GetValue();
        surface.texCoord = ResolveProtoInstance(grid.texCoord.GetNode());
        surface.attrib = &grid.attrib;
        return surface;
    }
    case NodeTypeGeoElevationGrid: {
        auto& geoGrid = static_cast<GeoElevationGrid&>(node);
        surface.solid = geoGrid.solid.GetValue();
        surface.ccw = geoGrid.ccw.GetValue();
        surface.texCoord = ResolveProtoInstance(geoGrid.texCoord.GetNode());
        return surface;
    }
    case NodeTypeExtrusion: {
        auto& extrusion = static_cast<Extrusion&>(node);
        surface.solid = extrusion.solid.GetValue();
        surface.ccw = extrusion.ccw.GetValue();
        return surface;
    }
    case NodeTypeNurbsPatchSurface:
        surface.solid = SolidOf<NurbsPatchSurface>(node);
        return surface;
    case NodeTypeNurbsTrimmedSurface:
        surface.solid = SolidOf<NurbsTrimmedSurface>(node);
        return surface;
    case NodeTypeBox:
        surface.solid = SolidOf<Box>(node);
        return surface;
    case NodeTypeSphere:
        surface.solid = SolidOf<Sphere>(node);
        return surface;
    case NodeTypeCone:
        surface.solid = SolidOf<Cone>(node);
        return surface;
    case NodeTypeCylinder:
        surface.solid = SolidOf<Cylinder>(node);
        return surface;
    case NodeTypeRectangle2D:
        surface.solid = SolidOf<Rectangle2D>(node);
        return surface;
    case NodeTypeDisk2D:
        surface.solid = SolidOf<Disk2D>(node);
        return surface;
    case NodeTypeArcClose2D:
        surface.solid = SolidOf<ArcClose2D>(node);
        return surface;
    case NodeTypeTriangleSet2D:
        surface.solid = SolidOf<TriangleSet2D>(node);
        return surface;
    default:
        break;
    }
    if (!IsComposedGeometry(node))
        return surface;
    auto& composed = static_cast<ComposedGeometryBase&>(node);
    surface.solid = BoolOf(composed.GetSolid(), true);
    surface.ccw = BoolOf(composed.GetCcw(), true);
    if (NodeField* texCoord = composed.GetTexCoord(); texCoord && texCoord->GetType() == FieldCode::SFNode)
        surface.texCoord = ResolveProtoInstance(static_cast<SFGenericNode*>(texCoord)->GetNode());
    if (NodeField* attrib = composed.GetAttrib(); attrib && attrib->GetType() == FieldCode::MFNode)
        surface.attrib = static_cast<MFGenericNode*>(attrib);
    return surface;
}

} // namespace

void OpenGLRenderVisitor::ConstVisit(const GeometryBase& constNode) {
    RenderBackend* backend = m_engine ? m_engine->GetBackend() : nullptr;
    if (!backend)
        return;
    // The caches live on the node; drawing updates them.
    auto& node = const_cast<GeometryBase&>(constNode);
    if (node.GetNodeType() == NodeTypeBox)
        PrefetchFurther(static_cast<const Box&>(node));
    GeometryDrawState state;
    state.lighting = m_state.GetAppearance().lit;
    state.texturing = m_pendingTexture != nullptr && GetTexturesEnabled();
    state.transparency = GetTransparency();
    state.primitiveResolution = m_primitiveResolution;
    if (node.GetNodeType() == NodeTypeIndexedFaceSet)
        state.flatFaces = LightingByNormalAlone(
            m_state, ResolveProtoInstance(static_cast<IndexedFaceSet&>(node).texCoord.GetNode()));
    const int32_t patchVertices = PatchVerticesOf(node);
    if (patchVertices != 0 || node.GetNodeType() == NodeTypePatchSet ||
        node.GetNodeType() == NodeTypeIndexedPatchSet) {
        if (!TessellationDrawable()) {
            static bool reported = false;
            if (!reported && m_registry)
                m_registry->LogWarning("Patch sets need tessellation, which this OpenGL does not offer; they are not drawn");
            reported = true;
            return;
        }
        if (patchVertices < 1)
            return;
        GLint largest = 0;
        glGetIntegerv(GL_MAX_PATCH_VERTICES, &largest);
        glPatchParameteri(GL_PATCH_VERTICES, std::min<GLint>(patchVertices, std::max<GLint>(largest, 1)));
    }
    const MeshBuffers* mesh = UpdateGeometryCache(node, *backend, state);
    if (!mesh || mesh->DrawsNothing() || !mesh->Vertices())
        return;
    RenderStatistics* statistics = Statistics();
    if (HasOutline(mesh->Layout())) {
        if (DrawsOutlineOnly(node, m_state.GetAppearance().fillProperties)) {
            DrawLineArrays(BuffersOf(*mesh), nullptr,
                           [mesh, statistics] { DrawRanges(*mesh, statistics, RangeSet::Outline); });
            return;
        }
    }
    switch (KindOf(mesh->Layout())) {
    case MeshKind::Points: {
        const NodeBase* pointProperties = node.GetNodeType() == NodeTypePointSet
                                              ? ResolveProtoInstance(static_cast<PointSet&>(node).pointProperties.GetNode())
                                              : nullptr;
        DrawPointArrays(BuffersOf(*mesh), pointProperties, nullptr, [mesh, statistics] { DrawRanges(*mesh, statistics); });
        return;
    }
    case MeshKind::Lines:
        DrawLineArrays(BuffersOf(*mesh), nullptr, [mesh, statistics] { DrawRanges(*mesh, statistics); });
        return;
    case MeshKind::Filled:
        break;
    }
    if (!ApplyFilledAppearance())
        return;
    // The texture bound only now may ask the cache for coordinates it did not build.
    if (m_state.GetAppearance().unitsBound && !state.texturing) {
        state.texturing = true;
        mesh = UpdateGeometryCache(node, *backend, state);
        if (!mesh || mesh->DrawsNothing() || !mesh->Vertices()) {
            m_state.EndFill();
            return;
        }
    }
    const GeometrySurface surface = SurfaceOf(node);
    const int32_t trianglesBefore = statistics ? statistics->trianglesRendered : 0;
    DrawFilledArrays(BuffersOf(*mesh), surface,
                     [mesh, statistics] { DrawRanges(*mesh, statistics, RangeSet::Surface); });
    if (statistics && !surface.solid)
        statistics->trianglesShown += statistics->trianglesRendered - trianglesBefore;
}

} // namespace core
