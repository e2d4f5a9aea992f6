#include "nodes/geometry/nurbs/NurbsCurveRenderFlags.h"

namespace core {

NurbsCurveRenderFlags::~NurbsCurveRenderFlags() = default;

} // namespace core
