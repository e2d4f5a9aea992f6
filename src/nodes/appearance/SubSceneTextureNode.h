#pragma once

#include "core/abstract/BindableBase.h"
#include "core/abstract/Group3DBase.h"
#include "core/abstract/StackHandler.h"
#include "core/fields/SF.h"
#include "core/nodefields/MFNodeDataType.h"
#include "core/nodefields/SFNodeDataType.h"
#include "core/nodetable/NodeCategories.h"
#include "nodes/appearance/AppearanceNode.h"
#include "nodes/structure/StructureNode.h"
#include "nodes/structure/SubScene.h"
#include "core/module/BrowserContext.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace core {

class Namespace;
class NodeField;

// What the reflection and refraction textures share: a texture that is also a group owning the
// sub-scene the renderer draws into it, with its own background and fog stacks, avatar and scene,
// and the update keyword that says how often to draw. T names itself in messages through kClassName.
template <class T, class Cache> class SubSceneTextureNode : public AppearanceNode<T, Group3DBase> {
    using Base = AppearanceNode<T, Group3DBase>;

public:
    enum UpdateMode : uint8_t { UpdateNone = 0, UpdateNextFrameOnly = 1, UpdateAlways = 2 };

    explicit SubSceneTextureNode(RootContext* rootContext)
        : Base(rootContext), m_subScene(*this, SubScene::Drawn) {}

    ~SubSceneTextureNode() override { m_subScene.Detach(); }

    // Backgrounds and fogs bound inside the children stay here; every other bindable goes on up.
    bool RequestBind(NodeBase* bindable, bool onlyIfNoneBound) override {
        SFGenericNode* field = bindable ? BoundField(bindable->GetNodeType()) : nullptr;
        if (!field)
            return NodeBase::RequestBind(bindable, onlyIfNoneBound);
        const bool madeTop =
            GetStackHandler().Bind(m_subScene.GetSceneManager(), GetScene(), bindable, onlyIfNoneBound);
        if (madeTop || (!onlyIfNoneBound && field->GetNode() != bindable))
            Show(*field, bindable);
        return true;
    }

    void RequestUnbind(NodeBase* bindable) override {
        SFGenericNode* field = bindable ? BoundField(bindable->GetNodeType()) : nullptr;
        if (!field || !GetStackHandler().Unbind(m_subScene.GetSceneManager(), GetScene(), bindable))
            return;
        const int stack = StackHandler::StackOf(bindable->GetNodeType());
        if (NodeBase* top = GetStackHandler().GetTop(static_cast<StackHandler::Stack>(stack)))
            Show(*field, top);
        else
            field->ClearNode();
    }

    // Viewpoints inside the sub-scene belong to no viewpoint list.
    bool RegisterViewpoint(NodeBase*) override { return false; }

    SceneBase* GetScene() override { return m_subScene.GetScene(); }

    NodeBase* Clone(NodeField* parentField, Namespace* target) override {
        auto* copy = static_cast<SubSceneTextureNode*>(Base::Clone(parentField, target));
        copy->m_updateMode = m_updateMode;
        return copy;
    }

    // The mode `update` names; text that is no keyword keeps the mode and is reported.
    void ParseUpdate() {
        static constexpr std::array<std::string_view, 3> kModes = {"NONE", "NEXT_FRAME_ONLY", "ALWAYS"};
        const std::string& text = update.GetValue();
        for (size_t i = 0; i < kModes.size(); ++i) {
            if (text == kModes[i]) {
                m_updateMode = static_cast<UpdateMode>(i);
                return;
            }
        }
        if (BrowserContext* registry = this->GetBrowserContext())
            registry->LogContent(std::string(T::kClassName) + ": Unknown update type: " + text);
    }

    // Called by the renderer after it drew a next-frame-only update: nothing more until asked again.
    void FinishNextFrameUpdate() {
        if (m_updateMode != UpdateNextFrameOnly)
            return;
        m_updateMode = UpdateNone;
        update.SetValueAndNotify("NONE");
    }

    UpdateMode GetUpdateMode() const { return m_updateMode; }
    AvatarBase* GetAvatar() const { return m_subScene.GetAvatar(); }
    StackHandler& GetStackHandler() { return m_subScene.GetStacks(); }
    Cache* GetRenderCache() const { return m_renderCache.get(); }
    void SetRenderCache(std::unique_ptr<Cache> cache) { m_renderCache = std::move(cache); }

private:
    // Declared before the fields: a bound node leaving with them may still reach the stacks.
    SubScene m_subScene;
    std::unique_ptr<Cache> m_renderCache;
    UpdateMode m_updateMode = UpdateAlways;

public:
    SF<int32_t> pixelSize{-1};
    SF<int32_t> samples;
    SFNodeDataType<NodeCategoryBackground> background{this};
    SFNodeDataType<NodeCategoryFog> fog{this};
    SF<std::string> update{std::string("ALWAYS")};
    MFNodeDataType<NodeCategoryTextureProperties> textureProperties{this};

protected:
    // The entries every table starts with: the children lists, metadata, pixelSize and samples.
    static void AddLeadingEntries(FieldTable<T>& table) {
        table.SetName(T::kClassName);
        AddAddRemoveEntries(table);
        AddChildrenEntry(table);
        table.AddMetadataEntry();
        Base::AddPlainEntry(table, "pixelSize", AccessCode::InputOutput, &T::pixelSize);
        Base::AddPlainEntry(table, "samples", AccessCode::InputOutput, &T::samples);
    }
    // The background, fog, update and textureProperties entries.
    static void AddSceneEntries(FieldTable<T>& table) {
        table.AddEntry(FieldCode::SFNode, "background", AccessCode::InputOutput, &T::background,
                       [](T& node, NodeField* value) { Base::StoreNode(node.background, value); });
        table.AddEntry(FieldCode::SFNode, "fog", AccessCode::InputOutput, &T::fog,
                       [](T& node, NodeField* value) { Base::StoreNode(node.fog, value); });
        table.AddEntry(FieldCode::SFString, "update", AccessCode::InputOutput, &T::update,
                       [](T& node, NodeField* value) {
                           if (StoreDelivered(node.update, value))
                               node.ParseUpdate();
                       });
        table.AddEntry(FieldCode::MFNode, "textureProperties", AccessCode::InitializeOnly,
                       &T::textureProperties,
                       [](T& node, NodeField* value) { Base::StoreNodes(node.textureProperties, value); });
    }

private:
    SFGenericNode* BoundField(int nodeType) {
        switch (StackHandler::StackOf(nodeType)) {
        case StackHandler::Backgrounds:
            return &background;
        case StackHandler::Fogs:
            return &fog;
        default:
            return nullptr;
        }
    }

    // The field refers to the bound node without becoming one of its parents, so that the node
    // still leaves the stack when it leaves the children.
    static void Show(SFGenericNode& field, NodeBase* node) {
        if (field.GetNode() == node)
            field.SendEvent();
        else
            field.AssignNode(node);
    }
};

} // namespace core
