#pragma once

#include <cstdint>
#include <string>

namespace core {

class NodeBase;

// The stage a shader part or program builds, from its `type` keyword.
enum class ShaderKind : uint8_t {
    Vertex = 0,
    Fragment = 1,
    Geometry = 2,
    TessControl = 3,
    TessEvaluation = 4
};

// The kind the keyword names (exact case); anything else keeps `kind` and is reported as
// content, prefixed by the class name.
void UpdateShaderKindFrom(const NodeBase& node, const char* className, const std::string& keyword,
                          ShaderKind& kind);

// The report of a changed field to the parents of a shader part or program: fragment stages
// report with code 1, every other stage with 0.
void NotifyShaderParents(NodeBase& node, const std::string& type, uint16_t fieldIndex);

} // namespace core
