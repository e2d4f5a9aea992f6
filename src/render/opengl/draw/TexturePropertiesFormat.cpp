/*
 * Looks up the format keyword of a texture properties node and reports unknown keywords to the
 * browser context.
 */
#include "render/opengl/draw/TexturePropertiesFormat.h"

#include <string>

#include "core/module/BrowserContext.h"
#include "core/node/NodeBase.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "io/wrappers/TextureFormat.h"
#include "nodes/appearance/TextureProperties.h"

namespace core {

int32_t TexturePropertiesImageFormat(NodeBase* properties, BrowserContext* context) {
    const NodeBase* node = ResolveProtoInstance(properties);
    if (!node || node->GetNodeType() != NodeTypeTextureProperties)
        return 0;
    const std::string& keyword = static_cast<const TextureProperties*>(node)->format.GetValue();
    const int32_t code = TextureFormatFromName(keyword);
    // Code 0 alone does not mean an unknown keyword, since an empty one and DEFAULT are ruled out
    // first; without a context the fallback is silent.
    if (code == 0 && !keyword.empty() && keyword != "DEFAULT" && context)
        context->LogContent("Unhandeled format in TextureProperties (using default): " + keyword);
    return code;
}

} // namespace core
