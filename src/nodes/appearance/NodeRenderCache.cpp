/*
 * Defines the virtual destructor through which derived render caches are deleted.
 */
#include "nodes/appearance/NodeRenderCache.h"

namespace core {

NodeRenderCache::~NodeRenderCache() = default;

} // namespace core
