#pragma once

#include "core/abstract/TextureBase.h"
#include "core/fields/MFString.h"
#include "core/fields/SF.h"
#include "core/math/Color3.h"
#include "core/node/NodeBase.h"
#include "core/nodefields/MFNodeDataType.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/appearance/AppearanceNode.h"
#include "render/caches/MultiTextureRenderFlags.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace core {

class NodeField;
class RootContext;

// Several textures on one surface, one per texture unit, each combined with the result of the
// units before it as the mode, source and function lists say. The node checks none of them: the
// render cache parses the lists and reports unknown keywords.
class MultiTexture : public AppearanceNode<MultiTexture, NodeBase>, public TextureBase {
public:
    explicit MultiTexture(RootContext* rootContext);
    ~MultiTexture() override;

    static void BuildFieldTable(FieldTable<MultiTexture>& table);

    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;

    // The units drawn: no more than the renderer offers, no more than there are textures.
    size_t GetUnitCount(size_t rendererUnits) const;

    MultiTextureRenderFlags* GetRenderCache() const { return m_renderCache.get(); }
    void SetRenderCache(std::unique_ptr<MultiTextureRenderFlags> cache) { m_renderCache = std::move(cache); }

    void SetFunction(NodeField* value);
    void SetMode(NodeField* value);
    void SetSource(NodeField* value);

    SF<float> alpha{1};
    SF<Color3<float>> color{Color3<float>(1, 1, 1)};
    MFString function;
    MFString mode;
    MFString source;
    MFNodeDataType<40> texture{this};

private:
    // Stores a list given as MFString or MFURL and marks the cache's flag; other values change nothing.
    void _StoreList(MFString& field, const NodeField* value, uint8_t MultiTextureRenderFlags::*flag);

    std::unique_ptr<MultiTextureRenderFlags> m_renderCache;
};

} // namespace core
