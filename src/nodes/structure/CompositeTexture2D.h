#pragma once

#include "core/abstract/Group2DBase.h"
#include "core/fields/PixelImage.h"
#include "core/fields/SF.h"
#include "core/math/Vec2.h"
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

class Namespace;
class NodeField;
class RootContext;
class SceneBase;
class StackHandler2D;

// A texture whose image is a 2D scene of its own, drawn by the renderer into a target of
// pixelWidth x pixelHeight and optionally read back into imageData.
class CompositeTexture2D : public StructureNode<CompositeTexture2D, Group2DBase> {
public:
    explicit CompositeTexture2D(RootContext* rootContext);
    ~CompositeTexture2D() override;

    static void BuildFieldTable(FieldTable<CompositeTexture2D>& table);

    NodeBase* Clone(NodeField* parentField, Namespace* target) override;
    bool RequestBind(NodeBase* bindable, bool onlyIfNoneBound) override;
    void RequestUnbind(NodeBase* bindable) override;
    // A viewpoint inside a composite texture is registered nowhere.
    bool RegisterViewpoint(NodeBase*) override { return false; }
    void UnregisterViewpoint(NodeBase*) override {}
    SceneBase* GetScene() override;

    // The size handlers: the target is rebuilt at the next preparation.
    void SetPixelSize(SF<int32_t>& field, NodeField* value);

    // The renderer's frame: whether to draw the texture now, then the read-back step after drawing.
    bool TakeDrawRequest();
    void FinishDraw();
    // The read-back image: width x height byte triples; false when they disagree.
    bool SetImageData(int32_t width, int32_t height, const std::vector<uint8_t>& rgb);
    // The target's sides (a side of 0 or less gives 64).
    int32_t GetTargetWidth() const;
    int32_t GetTargetHeight() const;
    // The point of the texture's 2D scene shown at texture coordinate (s, t): the longer side spans
    // -1 to 1, the shorter one less.
    Vec2<float> GetPickPoint(const Vec2<float>& texCoord) const;

    int32_t GetUpdateMode() const { return m_updateMode; }
    int32_t GetImageDataMode() const { return m_imageDataMode; }
    StackHandler2D& GetStackHandler() { return m_subScene.GetStack2D(); }
    CompositeTextureRenderCache* GetRenderCache() const { return m_renderCache.get(); }
    void SetRenderCache(std::unique_ptr<CompositeTextureRenderCache> cache) {
        m_renderCache = std::move(cache);
    }

private:
    // Declared before the fields: children leaving at destruction may still reach its stack.
    SubScene m_subScene;
    std::unique_ptr<CompositeTextureRenderCache> m_renderCache;
    int32_t m_updateMode = 2;
    int32_t m_imageDataMode = 0;

public:
    SF<int32_t> pixelWidth{-1};
    SF<int32_t> pixelHeight{-1};
    SF<int32_t> samples{0};
    SFNodeDataType<5> background;
    SFNodeDataType<46> viewport;
    SF<std::string> update{std::string("ALWAYS")};
    MFNodeDataType<41> textureProperties;
    SF<bool> isPickable{true};
    SF<std::string> updateImageData{std::string("NONE")};
    SF<PixelImage> imageData;
};

} // namespace core
