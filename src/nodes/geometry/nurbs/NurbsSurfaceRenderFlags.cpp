/*
 * Defines the NurbsSurfaceRenderFlags destructor out of line, with its default behaviour.
 */
#include "nodes/geometry/nurbs/NurbsSurfaceRenderFlags.h"

namespace core {

NurbsSurfaceRenderFlags::~NurbsSurfaceRenderFlags() = default;

} // namespace core
