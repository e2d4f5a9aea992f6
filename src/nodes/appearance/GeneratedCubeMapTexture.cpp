#include "nodes/appearance/GeneratedCubeMapTexture.h"

#include "core/fields/FieldCodes.h"
#include "core/module/BrowserContext.h"
#include "core/nodetable/NodeTypeNumbers.h"

#include <array>
#include <string_view>

namespace core {

GeneratedCubeMapTexture::GeneratedCubeMapTexture(RootContext* rootContext) : CubeMapTextureNode(rootContext) {
    SetNodeType(NodeTypeGeneratedCubeMapTexture);
}

GeneratedCubeMapTexture::~GeneratedCubeMapTexture() {
    DeleteOutputRoutes();
}

void GeneratedCubeMapTexture::BuildFieldTable(FieldTable<GeneratedCubeMapTexture>& table) {
    table.SetName("GeneratedCubeMapTexture");
    AddPlainEntry(table, "size", AccessCode::InputOutput, &GeneratedCubeMapTexture::size);
    table.AddEntry(FieldCode::SFString, "update", AccessCode::InputOutput, &GeneratedCubeMapTexture::update,
                   [](GeneratedCubeMapTexture& node, NodeField* value) {
                       if (StoreDelivered(node.update, value))
                           node.ParseUpdate();
                   });
    table.AddMetadataEntry();
    AddTexturePropertiesEntry(table);
    table.AddEntry(FieldCode::MFString, "excludeInclude", AccessCode::InputOutput,
                   &GeneratedCubeMapTexture::excludeInclude,
                   [](GeneratedCubeMapTexture& node, NodeField* value) {
                       if (StoreDelivered(node.excludeInclude, value))
                           node.RebuildNameSet();
                   });
    AddPlainEntry(table, "exclude", AccessCode::InputOutput, &GeneratedCubeMapTexture::exclude);
}

NodeBase* GeneratedCubeMapTexture::Clone(NodeField* parentField, Namespace* target) {
    auto* copy = static_cast<GeneratedCubeMapTexture*>(CubeMapTextureNode::Clone(parentField, target));
    copy->m_updateMode = m_updateMode;
    copy->m_nameSet = m_nameSet;
    return copy;
}

void GeneratedCubeMapTexture::ParseUpdate() {
    static constexpr std::array<std::string_view, 3> kModes = {"NONE", "NEXT_FRAME_ONLY", "ALWAYS"};
    const std::string& text = update.GetValue();
    for (size_t i = 0; i < kModes.size(); ++i) {
        if (text == kModes[i]) {
            m_updateMode = static_cast<UpdateMode>(i);
            return;
        }
    }
    if (BrowserContext* browser = GetBrowserContext())
        browser->LogContent("GeneratedCubeMapTexture: Unknown update type: " + text);
}

void GeneratedCubeMapTexture::RebuildNameSet() {
    m_nameSet.clear();
    m_nameSet.insert(excludeInclude.GetValue().begin(), excludeInclude.GetValue().end());
}

void GeneratedCubeMapTexture::FinishNextFrameUpdate() {
    if (m_updateMode != UpdateNextFrameOnly)
        return;
    m_updateMode = UpdateNone;
    update.SetValueAndNotify("NONE");
}

} // namespace core
