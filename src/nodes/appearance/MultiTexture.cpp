/*
 * Holds the lists and textures of a multi-texture node and tells its render cache which list has
 * changed. The field table sends incoming function, mode and source values to their setters, which
 * share one helper: it stores the list, then raises the flag belonging to that list. Keywords are
 * not looked at on the way, so a list with unknown words is stored like any other.
 */
#include "nodes/appearance/MultiTexture.h"

#include "core/fields/FieldCodes.h"
#include "core/nodetable/NodeTypeNumbers.h"

#include <algorithm>

namespace core {

MultiTexture::MultiTexture(RootContext* rootContext) : AppearanceNode(rootContext) {
    SetNodeType(NodeTypeMultiTexture);
}

MultiTexture::~MultiTexture() {
    DeleteOutputRoutes();
}

void MultiTexture::BuildFieldTable(FieldTable<MultiTexture>& table) {
    table.SetName("MultiTexture");
    AddPlainEntry(table, "alpha", AccessCode::InputOutput, &MultiTexture::alpha);
    AddPlainEntry(table, "color", AccessCode::InputOutput, &MultiTexture::color);
    table.AddEntry(FieldCode::MFString, "function", AccessCode::InputOutput, &MultiTexture::function,
                   &MultiTexture::SetFunction);
    table.AddEntry(FieldCode::MFString, "mode", AccessCode::InputOutput, &MultiTexture::mode,
                   &MultiTexture::SetMode);
    table.AddEntry(FieldCode::MFString, "source", AccessCode::InputOutput, &MultiTexture::source,
                   &MultiTexture::SetSource);
    table.AddEntry(FieldCode::MFNode, "texture", AccessCode::InputOutput, &MultiTexture::texture,
                   [](MultiTexture& node, NodeField* value) { StoreNodes(node.texture, value); });
    table.AddMetadataEntry();
}

void MultiTexture::GetTypes(std::vector<int>& types) const {
    NodeBase::GetTypes(types);
    TextureBase::GetTypes(types);
}

bool MultiTexture::IsOfType(int code) const {
    return NodeBase::IsOfType(code) || TextureBase::IsOfType(code);
}

// With 8 renderer units and 3 textures this gives 3; with 2 units and 3 textures it gives 2, and
// the last texture takes no part.
size_t MultiTexture::GetUnitCount(size_t rendererUnits) const {
    return std::min(rendererUnits, static_cast<size_t>(texture.GetCount()));
}

void MultiTexture::SetFunction(NodeField* value) {
    _StoreList(function, value, &MultiTextureRenderFlags::functionChanged);
}

void MultiTexture::SetMode(NodeField* value) {
    _StoreList(mode, value, &MultiTextureRenderFlags::modeChanged);
}

void MultiTexture::SetSource(NodeField* value) {
    _StoreList(source, value, &MultiTextureRenderFlags::sourceChanged);
}

// The member pointer selects the flag, so a change to one list leaves the flags of the other two
// alone.
void MultiTexture::_StoreList(MFString& field, const NodeField* value,
                              uint8_t MultiTextureRenderFlags::*flag) {
    if (!value || (value->GetType() != FieldCode::MFString && value->GetType() != FieldCode::MFURL))
        return;
    field.SetValue(*value);
    // A node without a cache has nothing to mark, but its list has already been stored above.
    if (m_renderCache)
        m_renderCache.get()->*flag = 1;
}

} // namespace core
