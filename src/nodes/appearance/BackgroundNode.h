#pragma once

#include "core/abstract/BackgroundBase.h"
#include "core/fields/NodeField.h"
#include "core/module/SPtr.h"
#include "core/nodetable/FieldTable.h"
#include "core/scene/RootContext.h"
#include "nodes/appearance/AppearanceNode.h"
#include "render/caches/BackgroundGradientRenderCache.h"

#include <memory>

namespace core {

// What Background and TextureBackground share: one black sky colour to start with, the sky,
// ground and transparency handlers that make the render cache's sphere lists stale, building those
// lists, and binding: set_bind, the stacks' bound notice, and leaving every stack with the last parent.
// Cache is the node's render-cache record, a BackgroundGradientRenderCache or one derived from it.
template <class T, class Cache> class BackgroundNode : public AppearanceNode<T, BackgroundBase> {
public:
    explicit BackgroundNode(RootContext* rootContext) : AppearanceNode<T, BackgroundBase>(rootContext) {
        this->m_skyColor.GetValue().push_back(Color3<float>(0, 0, 0));
        this->m_skyColor.SendEvent();
    }

    // The stacks hold no reference: a node that dies bound must leave them first.
    ~BackgroundNode() override { UnbindBeforeTheFieldsGo(); }

    bool RemoveParent(NodeField* field) override {
        // The last unlink may release the last reference; the node must outlive the unbinding.
        SPtr<NodeBase> self(this);
        const bool removed = NodeBase::RemoveParent(field);
        if (!NodeBase::IsReferenceLink(field) && !this->HasPlacingParent())
            if (RootContext* context = this->GetRootContext(false)) {
                const bool wasBound = this->GetIsBoundField().GetValue();
                context->UnbindFromLayers(this);
                // The unbinding's events are delivered in the cascade, which must find the node.
                if (wasBound)
                    context->HoldUntilCascadeEnd(std::move(self));
            }
        return removed;
    }

    void SetBound(bool bound, bool) override { this->SendBound(bound); }

    void SetSetBind(NodeField* value) {
        if (StoreDelivered(this->m_setBind, value))
            this->SetBind();
    }
    void SetGround(NodeField* value, bool colors) {
        if (colors ? StoreDelivered(this->m_groundColor, value) : StoreDelivered(this->m_groundAngle, value))
            MarkGradients(false, true);
    }
    void SetSky(NodeField* value, bool colors) {
        if (colors ? StoreDelivered(this->m_skyColor, value) : StoreDelivered(this->m_skyAngle, value))
            MarkGradients(true, false);
    }
    void SetTransparency(NodeField* value) {
        if (StoreDelivered(this->m_transparency, value))
            MarkGradients(true, true);
    }

    // Each builds its list in the render cache when the fields changed since the last build; false,
    // with nothing changed, while the list is current or there is no cache.
    bool PrepareSky(float alpha, float radius) {
        if (!m_renderCache || !m_renderCache->skyChanged)
            return false;
        m_renderCache->sky.BuildSky(this->m_skyAngle.GetValue(), this->m_skyColor.GetValue(), alpha, radius);
        m_renderCache->skyChanged = false;
        return true;
    }
    bool PrepareGround(float alpha, float radius) {
        if (!m_renderCache || !m_renderCache->groundChanged)
            return false;
        m_renderCache->ground.BuildGround(this->m_groundAngle.GetValue(), this->m_groundColor.GetValue(),
                                          alpha, radius);
        m_renderCache->groundChanged = false;
        return true;
    }

    Cache* GetRenderCache() const { return m_renderCache.get(); }
    void SetRenderCache(std::unique_ptr<Cache> cache) { m_renderCache = std::move(cache); }

protected:
    // Called by each concrete class's destructor, so that the node leaves the stacks while its own fields
    // still stand; a second call finds it gone.
    void UnbindBeforeTheFieldsGo() {
        if (RootContext* context = this->GetRootContext(false))
            context->UnbindFromLayers(this);
    }

    void MarkGradients(bool sky, bool ground) {
        if (!m_renderCache)
            return;
        m_renderCache->skyChanged |= sky;
        m_renderCache->groundChanged |= ground;
    }

    static void AddSetBindEntry(FieldTable<T>& table) {
        table.AddEntry(
            FieldCode::SFBool, "set_bind", AccessCode::InputOnly,
            [](T& node) -> NodeField* { return &node.m_setBind; },
            [](T& node, NodeField* value) { node.SetSetBind(value); });
    }
    static void AddGroundEntries(FieldTable<T>& table) {
        table.AddEntry(
            FieldCode::MFFloat, "groundAngle", AccessCode::InputOutput,
            [](T& node) -> NodeField* { return &node.m_groundAngle; },
            [](T& node, NodeField* value) { node.SetGround(value, false); });
        table.AddEntry(
            FieldCode::MFColor, "groundColor", AccessCode::InputOutput,
            [](T& node) -> NodeField* { return &node.m_groundColor; },
            [](T& node, NodeField* value) { node.SetGround(value, true); });
    }
    static void AddSkyEntries(FieldTable<T>& table) {
        table.AddEntry(
            FieldCode::MFFloat, "skyAngle", AccessCode::InputOutput,
            [](T& node) -> NodeField* { return &node.m_skyAngle; },
            [](T& node, NodeField* value) { node.SetSky(value, false); });
        table.AddEntry(
            FieldCode::MFColor, "skyColor", AccessCode::InputOutput,
            [](T& node) -> NodeField* { return &node.m_skyColor; },
            [](T& node, NodeField* value) { node.SetSky(value, true); });
    }
    static void AddTransparencyEntry(FieldTable<T>& table) {
        table.AddEntry(
            FieldCode::SFFloat, "transparency", AccessCode::InputOutput,
            [](T& node) -> NodeField* { return &node.m_transparency; },
            [](T& node, NodeField* value) { node.SetTransparency(value); });
    }
    static void AddBoundEntries(FieldTable<T>& table) {
        table.AddEntry(FieldCode::SFBool, "isBound", AccessCode::OutputOnly,
                       [](T& node) -> NodeField* { return &node.m_isBound; });
        table.AddEntry(FieldCode::SFTime, "bindTime", AccessCode::OutputOnly,
                       [](T& node) -> NodeField* { return &node.m_bindTime; });
    }

    std::unique_ptr<Cache> m_renderCache;
};

} // namespace core
