#pragma once

#include "core/abstract/Texture3DBase.h"
#include "core/node/NodeBase.h"
#include "core/nodefields/SFNodeDataType.h"
#include "core/nodetable/NodeCategories.h"
#include "core/scene/RootContext.h"
#include "nodes/appearance/AppearanceNode.h"

#include <memory>
#include <vector>

namespace core {

// What the volume texture nodes share: the texture type codes, the repeat fields (TRUE for worlds
// older than 2.3), textureProperties and the render cache the renderer makes on the first visit.
template <class T, class Cache>
class Texture3DNode : public AppearanceNode<T, NodeBase>, public Texture3DBase {
public:
    explicit Texture3DNode(RootContext* rootContext)
        : AppearanceNode<T, NodeBase>(rootContext),
          Texture3DBase(rootContext ? rootContext->GetBrowserContext() : nullptr) {}

    void GetTypes(std::vector<int>& types) const override {
        NodeBase::GetTypes(types);
        Texture3DBase::GetTypes(types);
    }
    bool IsOfType(int code) const override {
        return NodeBase::IsOfType(code) || Texture3DBase::IsOfType(code);
    }

    // initializeOnly, yet a delivered node still replaces it.
    void SetTextureProperties(NodeField* value) override {
        AppearanceNode<T, NodeBase>::StoreNode(textureProperties, value);
    }
    NodeField* GetTextureProperties() override { return &textureProperties; }

    Cache* GetRenderCache() const { return m_renderCache.get(); }
    void SetRenderCache(std::unique_ptr<Cache> cache) { m_renderCache = std::move(cache); }

    SFNodeDataType<NodeCategoryTextureProperties> textureProperties{this};

protected:
    static void AddRepeatEntry(FieldTable<T>& table, const char* name, SF<bool> Texture3DBase::*field) {
        table.AddEntry(FieldCode::SFBool, name, AccessCode::InitializeOnly, field,
                       [field](T& node, NodeField* value) { StoreDelivered(node.*field, value); });
    }
    static void AddRepeatEntries(FieldTable<T>& table) {
        AddRepeatEntry(table, "repeatS", &Texture3DNode::m_repeatS);
        AddRepeatEntry(table, "repeatT", &Texture3DNode::m_repeatT);
        AddRepeatEntry(table, "repeatR", &Texture3DNode::m_repeatR);
    }
    static void AddTexturePropertiesEntry(FieldTable<T>& table) {
        table.AddEntry(FieldCode::SFNode, "textureProperties", AccessCode::InitializeOnly,
                       &T::textureProperties,
                       [](T& node, NodeField* value) { node.SetTextureProperties(value); });
    }

    std::unique_ptr<Cache> m_renderCache;
};

} // namespace core
