#pragma once

#include "core/abstract/EnvironmentTextureBase.h"
#include "core/node/NodeBase.h"
#include "core/nodefields/SFNodeDataType.h"
#include "core/nodetable/NodeCategories.h"
#include "nodes/appearance/AppearanceNode.h"

#include <memory>
#include <vector>

namespace core {

class RootContext;

// What the cube-map texture nodes share: the texture type codes, the textureProperties
// field and the render cache the renderer makes on the first visit (a clone starts without).
template <class T, class Cache>
class CubeMapTextureNode : public AppearanceNode<T, NodeBase>, public EnvironmentTextureBase {
public:
    explicit CubeMapTextureNode(RootContext* rootContext) : AppearanceNode<T, NodeBase>(rootContext) {}

    void GetTypes(std::vector<int>& types) const override {
        NodeBase::GetTypes(types);
        EnvironmentTextureBase::GetTypes(types);
    }
    bool IsOfType(int code) const override {
        return NodeBase::IsOfType(code) || EnvironmentTextureBase::IsOfType(code);
    }

    Cache* GetRenderCache() const { return m_renderCache.get(); }
    void SetRenderCache(std::unique_ptr<Cache> cache) { m_renderCache = std::move(cache); }

    SFNodeDataType<NodeCategoryTextureProperties> textureProperties{this};

protected:
    // initializeOnly, yet a delivered node still replaces it.
    static void AddTexturePropertiesEntry(FieldTable<T>& table) {
        table.AddEntry(FieldCode::SFNode, "textureProperties", AccessCode::InitializeOnly,
                       &T::textureProperties, [](T& node, NodeField* value) {
                           AppearanceNode<T, NodeBase>::StoreNode(node.textureProperties, value);
                       });
    }

    std::unique_ptr<Cache> m_renderCache;
};

} // namespace core
