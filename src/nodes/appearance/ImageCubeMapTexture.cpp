#include "nodes/appearance/ImageCubeMapTexture.h"

#include "core/fields/FieldCodes.h"
#include "core/fields/NodeField.h"
#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

ImageCubeMapTexture::ImageCubeMapTexture(RootContext* rootContext)
    : CubeMapTextureNode(rootContext), UrlInterface(this), url(rootContext) {
    SetNodeType(NodeTypeImageCubeMapTexture);
}

ImageCubeMapTexture::~ImageCubeMapTexture() {
    DeleteOutputRoutes();
}

void ImageCubeMapTexture::BuildFieldTable(FieldTable<ImageCubeMapTexture>& table) {
    table.SetName("ImageCubeMapTexture");
    table.AddEntry(FieldCode::MFURL, "url", AccessCode::InputOutput, &ImageCubeMapTexture::url,
                   [](ImageCubeMapTexture& node, NodeField* value) {
                       if (value)
                           node.SetUrl(*value);
                   });
    table.AddMetadataEntry();
    AddTexturePropertiesEntry(table);
    table.AddEntry(FieldCode::SFVec2f, "resolution_changed", AccessCode::OutputOnly,
                   &ImageCubeMapTexture::resolution_changed);
}

void ImageCubeMapTexture::GetTypes(std::vector<int>& types) const {
    CubeMapTextureNode::GetTypes(types);
    UrlInterface::GetTypes(types);
}

bool ImageCubeMapTexture::IsOfType(int code) const {
    return CubeMapTextureNode::IsOfType(code) || UrlInterface::IsOfType(code);
}

void ImageCubeMapTexture::SetUrl(const NodeField& source) {
    if (source.GetType() != FieldCode::MFURL && source.GetType() != FieldCode::MFString)
        return;
    url.SetValue(source);
    if (m_renderCache)
        m_renderCache->needsUpdate = true;
}

float ImageCubeMapTexture::GetLoadProgress() const {
    return const_cast<ImageCubeMapTexture*>(this)->GetUrlProgress();
}

} // namespace core
