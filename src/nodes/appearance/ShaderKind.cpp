/*
 * Translates stage keywords into ShaderKind values and tells parents which stage a changed field
 * belongs to.
 */
#include "nodes/appearance/ShaderKind.h"

#include "core/module/BrowserContext.h"
#include "core/node/NodeBase.h"

#include <array>
#include <string_view>

namespace core {

namespace {

// Listed in ShaderKind order, because the index is cast to the enum: "GEOMETRY" is at 2, which is
// ShaderKind::Geometry.
constexpr std::array<std::string_view, 5> kShaderKindKeywords = {"VERTEX", "FRAGMENT", "GEOMETRY", "TESS_CONTROL",
                                                       "TESS_EVALUATION"};

} // namespace

void UpdateShaderKindFrom(const NodeBase& node, const char* className, const std::string& keyword,
                          ShaderKind& kind) {
    for (size_t i = 0; i < kShaderKindKeywords.size(); ++i) {
        if (keyword == kShaderKindKeywords[i]) {
            kind = static_cast<ShaderKind>(i);
            return;
        }
    }
    if (BrowserContext* browser = node.GetBrowserContext())
        browser->LogContent(std::string(className) + ": Unknown shader type: " + keyword);
}

void NotifyShaderParents(NodeBase& node, const std::string& type, uint16_t fieldIndex) {
    // The qualified call skips the overrides in ShaderPart and ShaderProgram, which call this
    // function and would otherwise recurse without end.
    node.NodeBase::NotifyParentsChanged(type == "FRAGMENT" ? 1 : 0, fieldIndex);
}

} // namespace core
