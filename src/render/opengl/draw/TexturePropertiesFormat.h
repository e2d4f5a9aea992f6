#pragma once

#include <cstdint>

namespace core {

class BrowserContext;
class NodeBase;

// The image format code a TextureProperties node's format keyword asks for (prototype instances
// resolved); 0 for no node, no keyword or "DEFAULT". An unknown keyword gives 0 with a content message.
int32_t TexturePropertiesImageFormat(NodeBase* properties, BrowserContext* context);

} // namespace core
