#include "nodes/geometry/nurbs/NurbsNodeClasses.h"

#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/geometry/nurbs/Contour2D.h"
#include "nodes/geometry/nurbs/ContourPolyline2D.h"
#include "nodes/geometry/nurbs/NurbsCurve.h"
#include "nodes/geometry/nurbs/NurbsCurve2D.h"
#include "nodes/geometry/nurbs/NurbsOrientationInterpolator.h"
#include "nodes/geometry/nurbs/NurbsPatchSurface.h"
#include "nodes/geometry/nurbs/NurbsPositionInterpolator.h"
#include "nodes/geometry/nurbs/NurbsSet.h"
#include "nodes/geometry/nurbs/NurbsSurfaceInterpolator.h"
#include "nodes/geometry/nurbs/NurbsTextureCoordinate.h"
#include "nodes/geometry/nurbs/NurbsTrimmedSurface.h"
#include "nodes/registry/NodeFactoryList.h"

namespace core {

void AddNurbsNodeClasses(NodeFactoryList& list) {
    list.Add<Contour2D>(NodeTypeContour2D);
    list.Add<ContourPolyline2D>(NodeTypeContourPolyline2D);
    list.Add<NurbsCurve>(NodeTypeNurbsCurve);
    list.Add<NurbsCurve2D>(NodeTypeNurbsCurve2D);
    list.Add<NurbsOrientationInterpolator>(NodeTypeNurbsOrientationInterpolator);
    list.Add<NurbsPatchSurface>(NodeTypeNurbsPatchSurface);
    list.Add<NurbsPositionInterpolator>(NodeTypeNurbsPositionInterpolator);
    list.Add<NurbsSet>(NodeTypeNurbsSet);
    list.Add<NurbsSurfaceInterpolator>(NodeTypeNurbsSurfaceInterpolator);
    list.Add<NurbsTextureCoordinate>(NodeTypeNurbsTextureCoordinate);
    list.Add<NurbsTrimmedSurface>(NodeTypeNurbsTrimmedSurface);
}

} // namespace core
