#include "nodes/appearance/ImageTexture3D.h"

#include "core/fields/FieldCodes.h"
#include "core/fields/NodeField.h"
#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

ImageTexture3D::ImageTexture3D(RootContext* rootContext)
    : Texture3DNode(rootContext), UrlInterface(this), url(rootContext) {
    SetNodeType(NodeTypeImageTexture3D);
}

ImageTexture3D::~ImageTexture3D() {
    DeleteOutputRoutes();
}

void ImageTexture3D::BuildFieldTable(FieldTable<ImageTexture3D>& table) {
    table.SetName("ImageTexture3D");
    table.AddEntry(FieldCode::MFURL, "url", AccessCode::InputOutput, &ImageTexture3D::url,
                   [](ImageTexture3D& node, NodeField* value) {
                       if (value)
                           node.SetUrl(*value);
                   });
    AddRepeatEntries(table);
    AddTexturePropertiesEntry(table);
    table.AddMetadataEntry();
    table.AddEntry(FieldCode::SFVec3f, "resolution_changed", AccessCode::OutputOnly,
                   &ImageTexture3D::resolution_changed);
}

void ImageTexture3D::GetTypes(std::vector<int>& types) const {
    Texture3DNode::GetTypes(types);
    UrlInterface::GetTypes(types);
}

bool ImageTexture3D::IsOfType(int code) const {
    return Texture3DNode::IsOfType(code) || UrlInterface::IsOfType(code);
}

void ImageTexture3D::SetUrl(const NodeField& source) {
    if (source.GetType() != FieldCode::MFURL && source.GetType() != FieldCode::MFString)
        return;
    url.SetValue(source);
    if (m_renderCache)
        m_renderCache->needsUpdate = true;
}

float ImageTexture3D::GetLoadProgress() const {
    return const_cast<ImageTexture3D*>(this)->GetUrlProgress();
}

} // namespace core
