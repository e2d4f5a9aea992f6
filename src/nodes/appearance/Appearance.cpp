#include "nodes/appearance/Appearance.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

Appearance::Appearance(RootContext* rootContext) : AppearanceNode(rootContext) {
    SetNodeType(NodeTypeAppearance);
}

Appearance::~Appearance() {
    DeleteOutputRoutes();
}

void Appearance::BuildFieldTable(FieldTable<Appearance>& table) {
    table.SetName("Appearance");
    using A = Appearance;
    auto plain = [](auto member) {
        return [member](A& node, NodeField* value) { StoreNode(node.*member, value); };
    };
    table.AddEntry(FieldCode::SFNode, "material", AccessCode::InputOutput, &A::material, plain(&A::material));
    table.AddEntry(FieldCode::SFNode, "texture", AccessCode::InputOutput, &A::texture, plain(&A::texture));
    table.AddEntry(FieldCode::SFNode, "textureTransform", AccessCode::InputOutput, &A::textureTransform,
                   plain(&A::textureTransform));
    table.AddEntry(FieldCode::SFNode, "lineProperties", AccessCode::InputOutput, &A::lineProperties,
                   plain(&A::lineProperties));
    table.AddEntry(FieldCode::SFNode, "fillProperties", AccessCode::InputOutput, &A::fillProperties,
                   plain(&A::fillProperties));
    table.AddEntry(FieldCode::MFNode, "shaders", AccessCode::InputOutput, &A::shaders,
                   [](A& node, NodeField* value) { StoreNodes(node.shaders, value); });
    table.AddMetadataEntry();
}

} // namespace core
