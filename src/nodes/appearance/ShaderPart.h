/*
 * Holds the url, type and geometry settings of one shader stage together with the state the
 * renderer needs for it. The scene sets the stage as text; UpdateShaderKind turns the text into a
 * ShaderKind, which GetShaderKind then returns. The node also owns the render cache given to it.
 */
#pragma once

#include "core/abstract/UrlInterface.h"
#include "core/fields/MFURL.h"
#include "core/fields/SF.h"
#include "core/node/NodeBase.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/appearance/AppearanceNode.h"
#include "nodes/appearance/ShaderKind.h"
#include "render/caches/ShaderPartRenderCache.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace core {

class NodeField;
class RootContext;

// The source of one stage of a ComposedShader.
class ShaderPart : public AppearanceNode<ShaderPart, NodeBase>, public UrlInterface {
public:
    explicit ShaderPart(RootContext* rootContext);
    ~ShaderPart() override;

    static void BuildFieldTable(FieldTable<ShaderPart>& table);

    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;

    // Runs the field's handler, then tells the parents which field of which stage changed.
    void SetField(uint16_t index, NodeField* value) override;
    // childType is ignored: the stage code sent on comes from `type`.
    void NotifyParentsChanged(uint16_t childType, uint16_t fieldIndex) override;
    void SetUrl(const NodeField& source) override;
    MFURL* GetUrl() override { return &url; }
    float GetLoadProgress() const override;
    NodeBase* Clone(NodeField* parentField, Namespace* target) override;

    // Called by the renderer each time it builds the stage.
    void UpdateShaderKind();
    // The result of the last UpdateShaderKind; a later change of `type` does not show here until
    // the next one.
    ShaderKind GetShaderKind() const { return m_kind; }

    // Null until a cache is set. The node keeps ownership, so the pointer is no longer valid once
    // SetRenderCache replaces the cache.
    ShaderPartRenderCache* GetRenderCache() const { return m_renderCache.get(); }
    void SetRenderCache(std::unique_ptr<ShaderPartRenderCache> cache) { m_renderCache = std::move(cache); }

    MFURL url;
    SF<std::string> type{std::string("VERTEX")};
    SF<std::string> geometryInputType{std::string("LINES")};
    SF<std::string> geometryOutputType{std::string("LINE_STRIP")};
    SF<int32_t> geometryVerticesOut;

private:
    // Agrees with the default "VERTEX" of `type`, so a new node is consistent before its first
    // build.
    ShaderKind m_kind = ShaderKind::Vertex;
    std::unique_ptr<ShaderPartRenderCache> m_renderCache;
};

} // namespace core
