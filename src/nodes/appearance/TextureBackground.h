#pragma once

#include "core/nodefields/SFNodeDataType.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/appearance/BackgroundNode.h"
#include "render/caches/BackgroundGradientRenderCache.h"

namespace core {

class RootContext;

// The bindable background whose six sides are texture nodes, each with its own texture
// transform.
class TextureBackground : public BackgroundNode<TextureBackground, BackgroundGradientRenderCache> {
public:
    explicit TextureBackground(RootContext* rootContext);
    ~TextureBackground() override;

    static void BuildFieldTable(FieldTable<TextureBackground>& table);

    SFNodeDataType<40> backTexture{this};
    SFNodeDataType<43> backTextureTransform{this};
    SFNodeDataType<40> bottomTexture{this};
    SFNodeDataType<43> bottomTextureTransform{this};
    SFNodeDataType<40> frontTexture{this};
    SFNodeDataType<43> frontTextureTransform{this};
    SFNodeDataType<40> leftTexture{this};
    SFNodeDataType<43> leftTextureTransform{this};
    SFNodeDataType<40> rightTexture{this};
    SFNodeDataType<43> rightTextureTransform{this};
    SFNodeDataType<40> topTexture{this};
    SFNodeDataType<43> topTextureTransform{this};
};

} // namespace core
