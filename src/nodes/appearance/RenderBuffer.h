#pragma once

#include "core/fields/SF.h"
#include "core/node/NodeBase.h"
#include "core/nodefields/SFNodeDataType.h"
#include "core/nodetable/FieldTable.h"
#include "core/nodetable/NodeCategories.h"
#include "nodes/appearance/AppearanceNode.h"

#include <cstdint>

namespace core {

class RootContext;

// A texture that stands for one numbered render target of a render-texture node, so that a texture
// field can use any of that node's targets. The renderer checks the number against the node.
class RenderBuffer : public AppearanceNode<RenderBuffer, NodeBase> {
public:
    explicit RenderBuffer(RootContext* rootContext);
    ~RenderBuffer() override;

    static void BuildFieldTable(FieldTable<RenderBuffer>& table);

    SF<int32_t> bufferId;
    SFNodeDataType<NodeCategoryRenderTexture> renderTexture{this};
};

} // namespace core
