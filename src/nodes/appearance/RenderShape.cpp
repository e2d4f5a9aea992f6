/*
 * Keeps the drawing and sorting settings of one shape and answers for its box. The depth function
 * arrives as text and is turned into a code both when the field is set and when the node is
 * cloned, so GetDepthFunction needs no parsing. The bounds methods hand the declared box and the
 * shape to ChildBounds, and the sort position can be taken from that box.
 */
#include "nodes/appearance/RenderShape.h"

#include "core/abstract/ChildBounds.h"
#include "core/fields/FieldCodes.h"
#include "core/module/BrowserContext.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/structure/StructureNode.h"

#include <array>
#include <string_view>

namespace core {

RenderShape::RenderShape(RootContext* rootContext) : AppearanceNode(rootContext) {
    SetNodeType(NodeTypeRenderShape);
}

RenderShape::~RenderShape() {
    DeleteOutputRoutes();
}

void RenderShape::BuildFieldTable(FieldTable<RenderShape>& table) {
    using R = RenderShape;
    table.SetName("RenderShape");
    table.AddEntry(FieldCode::SFNode, "shape", AccessCode::InputOutput, &R::shape, &R::SetShape);
    table.AddMetadataEntry();
    AddBoundsEntries(table);
    table.AddEntry(FieldCode::SFString, "depthFunction", AccessCode::InputOutput, &R::depthFunction,
                   [](R& node, NodeField* value) {
                       // Parsing runs only if StoreDelivered returns true, so the code is worked
                       // out from text that is already stored.
                       if (StoreDelivered(node.depthFunction, value))
                           node.ParseDepthFunction();
                   });
    AddPlainEntry(table, "writeToDepthBuffer", AccessCode::InputOutput, &R::writeToDepthBuffer);
    AddPlainEntry(table, "transparencySorting", AccessCode::InputOutput, &R::transparencySorting);
    AddPlainEntry(table, "autoSortPosition", AccessCode::InputOutput, &R::autoSortPosition);
    AddPlainEntry(table, "sortPosition", AccessCode::InputOutput, &R::sortPosition);
    AddPlainEntry(table, "sortOffset", AccessCode::InputOutput, &R::sortOffset);
}

void RenderShape::GetTypes(std::vector<int>& types) const {
    ChildBase::GetTypes(types);
    BoundedInterface::GetTypes(types);
}

// Either base may claim the code, since the node is both a child node and a bounded one.
bool RenderShape::IsOfType(int code) const {
    return ChildBase::IsOfType(code) || BoundedInterface::IsOfType(code);
}

void RenderShape::GetBBoxSize(Vec3<float>& size) const {
    ChildBounds::OneChildSize(m_bboxSize.GetValue(), ResolveProtoInstance(shape.GetNode()), size);
}

// The declared size goes in along with the centre, so that the helper can choose between the
// declared box and the shape's.
void RenderShape::GetBBoxCenter(Vec3<float>& center) const {
    ChildBounds::OneChildCenter(m_bboxSize.GetValue(), m_bboxCenter.GetValue(),
                                ResolveProtoInstance(shape.GetNode()), center);
}

bool RenderShape::UpdateBounds(bool) {
    return ChildBounds::UpdateOneChild(*this, ResolveProtoInstance(shape.GetNode()), m_bboxSize.GetValue());
}

// Copying the fields does not run the depth-function handler, so the copy parses its text itself.
NodeBase* RenderShape::Clone(NodeField* parentField, Namespace* target) {
    auto* copy = static_cast<RenderShape*>(AppearanceNode::Clone(parentField, target));
    copy->ParseDepthFunction();
    return copy;
}

// A keyword's position in the list is its DepthFunction value, so the list and the enum must keep
// the same order. "LEQUAL" is at index 3, which is LessOrEqual, and GL_NEVER + 3 is GL_LEQUAL. The
// match is by exact case, so "less" counts as unknown.
void RenderShape::ParseDepthFunction() {
    static constexpr std::array<std::string_view, 8> kKeywords = {"NEVER",   "LESS",     "EQUAL",  "LEQUAL",
                                                                  "GREATER", "NOTEQUAL", "GEQUAL", "ALWAYS"};
    const std::string& text = depthFunction.GetValue();
    for (size_t i = 0; i < kKeywords.size(); ++i) {
        if (text == kKeywords[i]) {
            m_depthFunction = static_cast<DepthFunction>(i);
            return;
        }
    }
    // Reached only when no keyword matched. Without a browser context the text is passed over
    // silently.
    if (BrowserContext* browser = GetBrowserContext())
        browser->LogContent("RenderShape: Unknown depth function: " + text);
}

Vec3<float> RenderShape::GetSortPosition() const {
    // A position set by hand is returned as it is, even outside the box. sortOffset is not added
    // in either case.
    if (!autoSortPosition.GetValue())
        return sortPosition.GetValue();
    Vec3<float> center;
    GetBBoxCenter(center);
    return center;
}

void RenderShape::SetShape(NodeField* value) {
    // The box can come from the shape, so a replaced shape has to be marked as a changed child.
    if (StoreNode(shape, value))
        MarkChildChanged();
}

} // namespace core
