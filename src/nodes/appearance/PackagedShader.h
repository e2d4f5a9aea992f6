#pragma once

#include "core/abstract/ShaderBase.h"
#include "core/abstract/UrlInterface.h"
#include "core/fields/MFURL.h"
#include "nodes/appearance/ProgrammableShaderNode.h"

#include <cstdint>
#include <vector>

namespace core {

class NodeField;
class RootContext;

// A shader given as one packaged url. It is read, kept, written and cloned; nothing draws it.
class PackagedShader : public ProgrammableShaderNode<PackagedShader, ShaderBase>, public UrlInterface {
public:
    static constexpr const char* kTypeName = "PackagedShader";

    explicit PackagedShader(RootContext* rootContext);
    ~PackagedShader() override;

    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;
    uint16_t GetUrlFieldIndex() const override { return 2; }

    void SetField(uint16_t index, NodeField* value) override;
    void SetUrl(const NodeField& source) override;
    MFURL* GetUrl() override { return &url; }
    float GetLoadProgress() const override;

    MFURL url;
};

} // namespace core
