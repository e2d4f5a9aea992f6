#pragma once

#include "core/nodefields/SFNodeDataType.h"
#include "core/nodetable/FieldTable.h"
#include "core/nodetable/NodeCategories.h"
#include "nodes/appearance/CubeMapTextureNode.h"
#include "render/caches/ComposedCubeMapTextureRenderCache.h"

namespace core {

class RootContext;

// A cube map made of six texture nodes, one per face.
class ComposedCubeMapTexture
    : public CubeMapTextureNode<ComposedCubeMapTexture, ComposedCubeMapTextureRenderCache> {
public:
    explicit ComposedCubeMapTexture(RootContext* rootContext);
    ~ComposedCubeMapTexture() override;

    static void BuildFieldTable(FieldTable<ComposedCubeMapTexture>& table);

    SFNodeDataType<NodeCategoryTexture> back{this};
    SFNodeDataType<NodeCategoryTexture> bottom{this};
    SFNodeDataType<NodeCategoryTexture> front{this};
    SFNodeDataType<NodeCategoryTexture> left{this};
    SFNodeDataType<NodeCategoryTexture> right{this};
    SFNodeDataType<NodeCategoryTexture> top{this};
};

} // namespace core
