/*
 * Turns the property nodes of a geometry into flat views of floats. A field's node goes through
 * ResolveProtoInstance and is then told apart by dynamic_cast; a missing node or one of another
 * kind adds nothing. The Read methods clear their own result first, so one object can be read into
 * again. Matrix attributes are the exception to viewing in place: their elements are copied into
 * storage kept beside the views.
 */
#include "render/opengl/caches/GeometryInputs.h"

#include "core/nodefields/MFGenericNode.h"
#include "core/nodefields/SFGenericNode.h"
#include "nodes/appearance/FloatVertexAttribute.h"
#include "nodes/appearance/FogCoordinate.h"
#include "nodes/appearance/Matrix3VertexAttribute.h"
#include "nodes/appearance/Matrix4VertexAttribute.h"
#include "nodes/appearance/MultiTextureCoordinate.h"
#include "nodes/appearance/TextureCoordinate.h"
#include "nodes/appearance/TextureCoordinate3D.h"
#include "nodes/appearance/TextureCoordinate4D.h"
#include "nodes/geometry/Color.h"
#include "nodes/geometry/ColorRGBA.h"
#include "nodes/geometry/CoordinateBase.h"
#include "nodes/geometry/Normal.h"

namespace core {

namespace {

const NodeBase* InputNodeOf(const SFGenericNode& field) {
    return ResolveProtoInstance(field.GetNode());
}

// Views the list without copying, which works only for a V that is exactly `components` floats
// without padding. Four colours of 3 components become a view of 12 floats.
template <typename V> FloatListView InputViewOf(const std::vector<V>& values, int components) {
    return {{reinterpret_cast<const float*>(values.data()), values.size() * components}, components};
}

} // namespace

// The component count matters beyond the layout: the render caches rebuild on a new transparency
// when it is 3, not when it is 4.
void GeometryInputs::ReadColor(const SFGenericNode& field) {
    colors = {};
    const NodeBase* node = InputNodeOf(field);
    if (const auto* rgb = dynamic_cast<const Color*>(node))
        colors = InputViewOf(rgb->color.GetValue(), 3);
    else if (const auto* rgba = dynamic_cast<const ColorRGBA*>(node))
        colors = InputViewOf(rgba->color.GetValue(), 4);
}

void GeometryInputs::ReadNormal(const SFGenericNode& field) {
    normals = {};
    const auto* normal = dynamic_cast<const Normal*>(InputNodeOf(field));
    // Kept apart from the list, so that a Normal node without vectors can be told from no node.
    hasNormalNode = normal != nullptr;
    if (normal)
        normals = normal->vector.GetValue();
}

void GeometryInputs::_AddTexCoordNode(const NodeBase* node) {
    FloatListView set;
    if (const auto* t2 = dynamic_cast<const TextureCoordinate*>(node))
        set = InputViewOf(t2->point.GetValue(), 2);
    else if (const auto* t3 = dynamic_cast<const TextureCoordinate3D*>(node))
        set = InputViewOf(t3->point.GetValue(), 3);
    else if (const auto* t4 = dynamic_cast<const TextureCoordinate4D*>(node))
        set = InputViewOf(t4->point.GetValue(), 4);
    // An empty node or one of another kind adds no set, so later sets keep their own units.
    if (!set.Empty())
        texCoordSets.push_back(set);
}

void GeometryInputs::ReadTexCoord(const SFGenericNode& field) {
    texCoordSets.clear();
    const NodeBase* node = InputNodeOf(field);
    if (const auto* multi = dynamic_cast<const MultiTextureCoordinate*>(node)) {
        // A child goes straight to _AddTexCoordNode, which knows the three plain kinds, so a
        // nested MultiTextureCoordinate is not unfolded.
        for (const SPtr<NodeBase>& child : multi->texCoord.GetNodes())
            _AddTexCoordNode(ResolveProtoInstance(child.Get()));
        return;
    }
    _AddTexCoordNode(node);
}

void GeometryInputs::ReadFogCoord(const SFGenericNode& field) {
    fogCoords = {};
    if (const auto* fog = dynamic_cast<const FogCoordinate*>(InputNodeOf(field)))
        fogCoords = fog->depth.GetValue();
}

void GeometryInputs::ReadAttribs(const MFGenericNode& field) {
    // Both lists are cleared together, because views in attribs point into matrixCopies_.
    attribs.clear();
    matrixCopies_.clear();
    for (const SPtr<NodeBase>& entry : field.GetNodes()) {
        const NodeBase* node = ResolveProtoInstance(entry.Get());
        if (const auto* floats = dynamic_cast<const FloatVertexAttribute*>(node)) {
            const int components = floats->numComponents.GetValue();
            // An attribute with a count out of range or no values is dropped, and those after it
            // move up in attribs.
            if (components >= 1 && components <= FloatVertexAttribute::kMaxComponents &&
                !floats->value.GetValue().empty())
                attribs.push_back({floats->value.GetValue(), components});
            continue;
        }
        // Matrices carry a kind word beside their elements; only the elements go to the buffer.
        std::vector<float> copy;
        int components = 0;
        if (const auto* m3 = dynamic_cast<const Matrix3VertexAttribute*>(node)) {
            components = 9;
            for (const Matrix3<float>& m : m3->value.GetValue())
                for (int i = 0; i < 9; ++i)
                    copy.push_back(m[i]);
        } else if (const auto* m4 = dynamic_cast<const Matrix4VertexAttribute*>(node)) {
            components = 16;
            for (const Matrix4<float>& m : m4->value.GetValue())
                for (int i = 0; i < 16; ++i)
                    copy.push_back(m[i]);
        }
        // Two Matrix3 values arrive here as 18 floats, viewed as 2 elements of 9. Null entries,
        // nodes of another kind and empty lists leave the copy empty.
        if (copy.empty())
            continue;
        matrixCopies_.push_back(std::move(copy));
        // The view is taken from back(), since the move has emptied `copy`.
        attribs.push_back({matrixCopies_.back(), components});
    }
    // The views into the copies stay valid: the copies' buffers do not move when the outer list grows.
}

// The span looks into the list GetCoordinatePoints found, so it ends with that list.
std::span<const Vec3<float>> CoordinatePointsOf(const SFGenericNode& field) {
    const std::vector<Vec3<float>>* points = GetCoordinatePoints(&field);
    if (!points)
        return {};
    return *points;
}

} // namespace core
