#pragma once

#include "core/abstract/ShaderBase.h"
#include "core/nodefields/MFNodeDataType.h"
#include "core/nodetable/FieldTable.h"
#include "core/nodetable/NodeCategories.h"
#include "nodes/appearance/AppearanceNode.h"
#include "render/caches/ProgramShaderRenderCache.h"

#include <cstdint>
#include <memory>

namespace core {

class NodeField;
class RootContext;

// A shader made of separately built ShaderProgram children.
class ProgramShader : public AppearanceNode<ProgramShader, ShaderBase> {
public:
    explicit ProgramShader(RootContext* rootContext);
    ~ProgramShader() override;

    static void BuildFieldTable(FieldTable<ProgramShader>& table);

    void SetPrograms(NodeField* value);
    // A program reports a changed field: code 0 for its vertex stage, 1 for its fragment stage.
    void OnChildChanged(uint16_t code, uint16_t fieldIndex) override;

    ProgramShaderRenderCache* GetRenderCache() const { return m_renderCache.get(); }
    void SetRenderCache(std::unique_ptr<ProgramShaderRenderCache> cache) { m_renderCache = std::move(cache); }

    MFNodeDataType<NodeCategoryShaderProgram> programs{this};

private:
    std::unique_ptr<ProgramShaderRenderCache> m_renderCache;
};

} // namespace core
