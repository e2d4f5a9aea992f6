/*
 * Defines the NurbsTextureCoordinateRenderFlags destructor out of line, with its default
 * behaviour.
 */
#include "nodes/geometry/nurbs/NurbsTextureCoordinateRenderFlags.h"

namespace core {

NurbsTextureCoordinateRenderFlags::~NurbsTextureCoordinateRenderFlags() = default;

} // namespace core
