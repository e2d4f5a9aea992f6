#pragma once

#include "core/fields/PixelImage.h"
#include "core/fields/SF.h"
#include "core/nodefields/MFNodeDataType.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/structure/StructureNode.h"
#include "nodes/structure/SubScene.h"

#include <cstdint>
#include <string>
#include <vector>

namespace core {

class Namespace;
class NodeField;
class RootContext;

// What CompositeTexture2D and CompositeTexture3D share: a texture that is also a group owning the
// scene drawn into it, with the target's size and sample fields, the update and read-back modes and
// the read-back image. T names itself in messages through kClassName and keeps the render cache
// (GetRenderCache, SetRenderCache). Instantiated for both.
template <class T, class Group> class CompositeTextureNode : public StructureNode<T, Group> {
public:
    NodeBase* Clone(NodeField* parentField, Namespace* target) override;
    bool RequestBind(NodeBase* bindable, bool onlyIfNoneBound) override;
    void RequestUnbind(NodeBase* bindable) override;
    // A viewpoint inside a composite texture is registered nowhere.
    bool RegisterViewpoint(NodeBase*) override { return false; }
    void UnregisterViewpoint(NodeBase*) override {}
    SceneBase* GetScene() override;

    // The size handlers (and the 3D texture's sample handler): the target is dropped, to be rebuilt at
    // the next preparation.
    void SetTargetSetting(SF<int32_t>& field, NodeField* value);

    // The renderer's frame: whether to draw the texture now, then the read-back step after drawing.
    bool TakeDrawRequest();
    void FinishDraw();
    // The read-back image: width x height byte triples; false when they disagree.
    bool SetImageData(int32_t width, int32_t height, const std::vector<uint8_t>& rgb);

    // The target's sides, which its view takes too (a side of 0 or less gives 64).
    int32_t GetTargetWidth() const;
    int32_t GetTargetHeight() const;

    int32_t GetUpdateMode() const { return m_updateMode; }
    int32_t GetImageDataMode() const { return m_imageDataMode; }

protected:
    CompositeTextureNode(RootContext* rootContext, SubScene::Kind kind);

    static void AddTargetSizeEntries(FieldTable<T>& table);
    // The entries from update to imageData, metadata among them, that close both tables.
    static void AddModeEntries(FieldTable<T>& table);

    // Declared before every field: children leaving at destruction may still reach its stacks.
    SubScene m_subScene;
    int32_t m_updateMode = 2;
    int32_t m_imageDataMode = 0;

public:
    SF<int32_t> pixelWidth{-1};
    SF<int32_t> pixelHeight{-1};
    SF<int32_t> samples{0};
    SF<std::string> update{std::string("ALWAYS")};
    MFNodeDataType<41> textureProperties{this};
    SF<bool> isPickable{true};
    SF<std::string> updateImageData{std::string("NONE")};
    SF<PixelImage> imageData;
};

} // namespace core
