/*
 * Counts the values that the property nodes of a composed geometry supply, for validation to
 * compare. The overload taking a geometry collects its six holder fields and hands them to the
 * other, which does the counting. Each held node is first resolved through a possible prototype
 * instance, and its class or type number then decides whether it counts. Nothing is kept between
 * calls: the result starts empty and is returned by value.
 */
#include "nodes/geometry/PropertyCounts.h"

#include "core/abstract/ColorBase.h"
#include "core/abstract/ComposedGeometryBase.h"
#include "core/abstract/NormalBase.h"
#include "core/abstract/TextureCoordinateBase.h"
#include "core/abstract/VertexAttributeBase.h"
#include "core/fields/MF.h"
#include "core/fields/SF.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/nodefields/SFGenericNode.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/geometry/CoordinateBase.h"

namespace core {

namespace {

// dynamic_cast gives null for a null field as well as for one of another class, so an empty holder
// needs no check of its own.
NodeBase* Held(NodeField* field) {
    auto* holder = dynamic_cast<SFGenericNode*>(field);
    return holder ? ResolveProtoInstance(holder->GetNode()) : nullptr;
}

// A field of a node reached by name, when it is of the expected class.
template <class F> const F* NamedField(NodeBase& node, const char* name) {
    NodeField* field = node.GetField(node.GetFieldIndex(name));
    // The type code is compared first because static_cast checks nothing itself.
    return field && field->GetType() == F::kTypeCode ? static_cast<const F*>(field) : nullptr;
}

// Vertices an attribute node provides (its value count counts vertices), or nullopt when its
// layout is unusable: a float attribute needs 1 to 4 components per vertex.
std::optional<uint64_t> AttributeVertices(VertexAttributeBase& node) {
    if (node.GetNodeType() == NodeTypeFloatVertexAttribute) {
        const auto* components = NamedField<SF<int>>(node, "numComponents");
        // A numComponents field that is missing or of another type reads as 0 and so ends as
        // nullopt, just as a value of 5 does.
        const int n = components ? components->GetValue() : 0;
        if (n < 1 || n > 4)
            return std::nullopt;
    }
    return node.GetValueCount();
}

} // namespace

PropertyCounts PropertyCounts::Of(ComposedGeometryBase& node) {
    return Of(Holders{node.GetCoord(), node.GetColor(), node.GetNormal(), node.GetTexCoord(),
                      node.GetFogCoord(), node.GetAttrib()});
}

PropertyCounts PropertyCounts::Of(const Holders& node) {
    PropertyCounts counts;
    if (auto* coordinate = dynamic_cast<CoordinateBase*>(Held(node.coord))) {
        // Tells an empty coordinate node from an absent one, as points is 0 for both.
        counts.hasCoordinates = true;
        counts.points = coordinate->point.GetValue().size();
    }
    if (auto* color = dynamic_cast<ColorBase*>(Held(node.color)))
        counts.colors = color->GetColorCount();
    if (auto* normal = dynamic_cast<NormalBase*>(Held(node.normal)))
        counts.normals = normal->GetVectorCount();
    if (auto* texCoord = dynamic_cast<TextureCoordinateBase*>(Held(node.texCoord)))
        texCoord->AppendPointCounts(counts.texCoords);
    NodeBase* fog = Held(node.fogCoord);
    if (fog && fog->GetNodeType() == NodeTypeFogCoordinate)
        if (const auto* depth = NamedField<MF<float>>(*fog, "depth"))
            counts.fogDepths = depth->GetValue().size();
    if (auto* attrib = dynamic_cast<MFGenericNode*>(node.attrib)) {
        for (const auto& entry : attrib->GetNodes()) {
            auto* attribute = dynamic_cast<VertexAttributeBase*>(ResolveProtoInstance(entry.Get()));
            if (!attribute)
                continue;
            const std::optional<uint64_t> vertices = AttributeVertices(*attribute);
            if (!vertices) {
                // Only the flag records this node; the remaining attributes are still counted.
                counts.attribComponentsInvalid = true;
                continue;
            }
            // 0 means no count yet, so empty nodes are passed over: counts of 8, 0 and 6 leave 8,
            // 8 and then 6.
            if (*vertices != 0 && (counts.attribVertices == 0 || *vertices < counts.attribVertices))
                counts.attribVertices = *vertices;
        }
    }
    return counts;
}

} // namespace core
