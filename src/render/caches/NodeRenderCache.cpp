/*
 * Defines the virtual destructor that deletes derived caches through the base.
 */
#include "render/caches/NodeRenderCache.h"

namespace core {

NodeRenderCache::~NodeRenderCache() = default;

} // namespace core
