#pragma once

#include "core/abstract/BindableBase.h"
#include "core/abstract/UrlInterface.h"
#include "core/fields/MFURL.h"
#include "core/fields/SF.h"
#include "core/math/Color3.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/structure/StructureNode.h"
#include "render/caches/Background2DRenderCache.h"

#include <memory>
#include <vector>

namespace core {

class NodeField;
class RootContext;

// The bindable background of a 2D scene or of a 2D layer: a fill colour and an optional image.
class Background2D : public StructureNode<Background2D, BindableBase>, public UrlInterface {
public:
    explicit Background2D(RootContext* rootContext);
    ~Background2D() override;

    static void BuildFieldTable(FieldTable<Background2D>& table);

    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;
    // Losing the last parent unbinds the node in every layer of its scenes.
    bool RemoveParent(NodeField* field) override;
    float GetLoadProgress() const override;
    // isBound only; a 2D background has no bindTime.
    void SetBound(bool bound, bool byRequest) override;

    // Stores the list and makes an existing cache load the image again.
    void SetUrl(const NodeField& source) override;
    MFURL* GetUrl() override { return &url; }

    Background2DRenderCache* GetRenderCache() const { return m_renderCache.get(); }
    void SetRenderCache(std::unique_ptr<Background2DRenderCache> cache) { m_renderCache = std::move(cache); }

    SF<Color3<float>> backColor;
    MFURL url;

private:
    std::unique_ptr<Background2DRenderCache> m_renderCache;
};

} // namespace core
