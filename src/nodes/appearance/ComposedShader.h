#pragma once

#include "core/abstract/ShaderBase.h"
#include "core/nodefields/MFNodeDataType.h"
#include "core/nodetable/NodeCategories.h"
#include "nodes/appearance/ProgrammableShaderNode.h"
#include "render/caches/ComposedShaderRenderCache.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace core {

class NodeField;
class RootContext;

// One GLSL program linked from ShaderPart children, with uniforms declared by the scene.
class ComposedShader : public ProgrammableShaderNode<ComposedShader, ShaderBase> {
public:
    static constexpr const char* kTypeName = "ComposedShader";

    explicit ComposedShader(RootContext* rootContext);
    ~ComposedShader() override;

    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;
    uint16_t GetUrlFieldIndex() const override { return 0xFFFF; }

    // Stores and sends; with a render cache the index is marked for upload.
    void SetField(uint16_t index, NodeField* value) override;

    ComposedShaderRenderCache* GetRenderCache() const { return m_renderCache.get(); }
    void SetRenderCache(std::unique_ptr<ComposedShaderRenderCache> cache) {
        m_renderCache = std::move(cache);
    }

    MFNodeDataType<NodeCategoryShaderPart> parts{this};

private:
    std::unique_ptr<ComposedShaderRenderCache> m_renderCache;
};

} // namespace core
