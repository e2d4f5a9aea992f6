#include "nodes/appearance/TextureBackground.h"

#include "core/nodetable/NodeTypeNumbers.h"

#include <utility>

namespace core {

TextureBackground::TextureBackground(RootContext* rootContext) : BackgroundNode(rootContext) {
    SetNodeType(NodeTypeTextureBackground);
}

TextureBackground::~TextureBackground() {
    m_renderCache.reset();
    DeleteOutputRoutes();
    UnbindBeforeTheFieldsGo();
}

void TextureBackground::BuildFieldTable(FieldTable<TextureBackground>& table) {
    using B = TextureBackground;
    using Side = SFGenericNode& (*)(B&);
    const std::pair<const char*, Side> sides[] = {
        {"backTexture", [](B& n) -> SFGenericNode& { return n.backTexture; }},
        {"backTextureTransform", [](B& n) -> SFGenericNode& { return n.backTextureTransform; }},
        {"bottomTexture", [](B& n) -> SFGenericNode& { return n.bottomTexture; }},
        {"bottomTextureTransform", [](B& n) -> SFGenericNode& { return n.bottomTextureTransform; }},
        {"frontTexture", [](B& n) -> SFGenericNode& { return n.frontTexture; }},
        {"frontTextureTransform", [](B& n) -> SFGenericNode& { return n.frontTextureTransform; }},
        {"leftTexture", [](B& n) -> SFGenericNode& { return n.leftTexture; }},
        {"leftTextureTransform", [](B& n) -> SFGenericNode& { return n.leftTextureTransform; }},
        {"rightTexture", [](B& n) -> SFGenericNode& { return n.rightTexture; }},
        {"rightTextureTransform", [](B& n) -> SFGenericNode& { return n.rightTextureTransform; }},
        {"topTexture", [](B& n) -> SFGenericNode& { return n.topTexture; }},
        {"topTextureTransform", [](B& n) -> SFGenericNode& { return n.topTextureTransform; }}};
    table.SetName("TextureBackground");
    AddSetBindEntry(table);
    AddGroundEntries(table);
    // Plain store and send: the render cache reads the sides at every draw.
    for (const auto& [name, side] : sides)
        table.AddEntry(
            FieldCode::SFNode, name, AccessCode::InputOutput,
            [side = side](B& node) -> NodeField* { return &side(node); },
            [side = side](B& node, NodeField* value) { StoreNode(side(node), value); });
    AddSkyEntries(table);
    AddTransparencyEntry(table);
    AddBoundEntries(table);
    table.AddMetadataEntry();
}

} // namespace core
