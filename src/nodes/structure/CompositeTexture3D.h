#pragma once

#include "core/abstract/Group3DBase.h"
#include "core/fields/PixelImage.h"
#include "core/fields/SF.h"
#include "core/nodefields/MFNodeDataType.h"
#include "core/nodefields/SFNodeDataType.h"
#include "nodes/registry/FieldTable.h"
#include "nodes/structure/StructureNode.h"
#include "nodes/structure/SubScene.h"
#include "render/caches/CompositeTextureRenderCache.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace core {

class Avatar;
class Namespace;
class NodeField;
class RootContext;
class SceneBase;
class StackHandler;

// A texture whose image is a navigable 3D scene of its own: its own avatar and four bind stacks whose
// tops its node fields follow, drawn by the renderer into a target and optionally read back.
class CompositeTexture3D : public StructureNode<CompositeTexture3D, Group3DBase> {
public:
    explicit CompositeTexture3D(RootContext* rootContext);
    ~CompositeTexture3D() override;

    static void BuildFieldTable(FieldTable<CompositeTexture3D>& table);

    NodeBase* Clone(NodeField* parentField, Namespace* target) override;
    bool RequestBind(NodeBase* bindable, bool onlyIfNoneBound) override;
    void RequestUnbind(NodeBase* bindable) override;
    // A viewpoint inside a composite texture is registered nowhere.
    bool RegisterViewpoint(NodeBase*) override { return false; }
    void UnregisterViewpoint(NodeBase*) override {}
    SceneBase* GetScene() override;

    // The size and sample handlers: the target is rebuilt at the next preparation.
    void SetTargetSetting(SF<int32_t>& field, NodeField* value);

    // The renderer's frame: whether to draw the texture now, then the read-back step after drawing.
    bool TakeDrawRequest();
    void FinishDraw();
    bool SetImageData(int32_t width, int32_t height, const std::vector<uint8_t>& rgb);

    int32_t GetUpdateMode() const { return m_updateMode; }
    int32_t GetImageDataMode() const { return m_imageDataMode; }
    Avatar* GetAvatar() const { return m_subScene.GetAvatar(); }
    StackHandler& GetStackHandler() { return m_subScene.GetStacks(); }
    CompositeTextureRenderCache* GetRenderCache() const { return m_renderCache.get(); }
    void SetRenderCache(std::unique_ptr<CompositeTextureRenderCache> cache) {
        m_renderCache = std::move(cache);
    }

private:
    // Declared before the fields: children leaving at destruction may still reach its stacks.
    SubScene m_subScene;
    std::unique_ptr<CompositeTextureRenderCache> m_renderCache;
    int32_t m_updateMode = 2;
    int32_t m_imageDataMode = 0;

public:
    SF<int32_t> pixelWidth{-1};
    SF<int32_t> pixelHeight{-1};
    SF<int32_t> samples{0};
    SFNodeDataType<6> background;
    SFNodeDataType<16> fog;
    SFNodeDataType<27> navigationInfo;
    SFNodeDataType<45> viewpoint;
    SF<std::string> update{std::string("ALWAYS")};
    MFNodeDataType<41> textureProperties;
    SF<bool> isPickable{true};
    SF<std::string> updateImageData{std::string("NONE")};
    SF<PixelImage> imageData;
};

} // namespace core
