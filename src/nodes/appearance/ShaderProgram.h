#pragma once

#include "core/abstract/UrlInterface.h"
#include "core/fields/MFURL.h"
#include "core/fields/SF.h"
#include "core/node/NodeBase.h"
#include "nodes/appearance/ProgrammableShaderNode.h"
#include "nodes/appearance/ShaderKind.h"

#include <cstdint>
#include <string>
#include <vector>

namespace core {

class NodeField;
class RootContext;

// One program of a ProgramShader, with uniforms declared by the scene.
class ShaderProgram : public ProgrammableShaderNode<ShaderProgram, NodeBase>, public UrlInterface {
public:
    static constexpr const char* kTypeName = "ShaderProgram";

    explicit ShaderProgram(RootContext* rootContext);
    ~ShaderProgram() override;

    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;
    uint16_t GetUrlFieldIndex() const override { return 1; }

    // Stores and sends, then tells the parents which field of which stage changed.
    void SetField(uint16_t index, NodeField* value) override;
    void NotifyParentsChanged(uint16_t childType, uint16_t fieldIndex) override;
    void SetUrl(const NodeField& source) override;
    MFURL* GetUrl() override { return &url; }
    float GetLoadProgress() const override;

    // Called by the renderer each time it builds the program.
    void UpdateShaderKind();
    ShaderKind GetShaderKind() const { return m_kind; }

    void TakeCloneState(const ShaderProgram& source) { m_kind = source.m_kind; }

    MFURL url;
    SF<std::string> type;
    SF<std::string> geometryInputType;
    SF<std::string> geometryOutputType;
    SF<int32_t> geometryVerticesOut;

private:
    ShaderKind m_kind = ShaderKind::Vertex;
};

} // namespace core
