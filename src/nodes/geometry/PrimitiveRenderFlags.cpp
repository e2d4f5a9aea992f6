/*
 * Gives the virtual destructor of the cache's flag class its definition.
 */
#include "nodes/geometry/PrimitiveRenderFlags.h"

namespace core {

PrimitiveRenderFlags::~PrimitiveRenderFlags() = default;

} // namespace core
