/*
 * Fills the node factory list with the geometry node classes, pairing each class with its type
 * number. One call runs straight down the Add lines and ends by handing the same list to the NURBS
 * classes, so a caller needs no second call for those. The class headers are included here and not
 * in the matching header, which only forward-declares NodeFactoryList and so spares its users all
 * of them. No state is kept here; the results go into the list.
 */
#include "nodes/geometry/GeometryNodeClasses.h"

#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/geometry/Arc2D.h"
#include "nodes/geometry/ArcClose2D.h"
#include "nodes/geometry/Box.h"
#include "nodes/geometry/Circle2D.h"
#include "nodes/geometry/ClipPlane.h"
#include "nodes/geometry/Color.h"
#include "nodes/geometry/ColorRGBA.h"
#include "nodes/geometry/Cone.h"
#include "nodes/geometry/Coordinate.h"
#include "nodes/geometry/CoordinateDouble.h"
#include "nodes/geometry/Cylinder.h"
#include "nodes/geometry/Disk2D.h"
#include "nodes/geometry/ElevationGrid.h"
#include "nodes/geometry/Extrusion.h"
#include "nodes/geometry/FontStyle.h"
#include "nodes/geometry/IndexedFaceSet.h"
#include "nodes/geometry/IndexedLineSet.h"
#include "nodes/geometry/IndexedLineSetAdjacency.h"
#include "nodes/geometry/IndexedPatchSet.h"
#include "nodes/geometry/IndexedQuadSet.h"
#include "nodes/geometry/IndexedTriangleFanSet.h"
#include "nodes/geometry/IndexedTriangleSet.h"
#include "nodes/geometry/IndexedTriangleStripSet.h"
#include "nodes/geometry/LineSet.h"
#include "nodes/geometry/Normal.h"
#include "nodes/geometry/PatchSet.h"
#include "nodes/geometry/PointSet.h"
#include "nodes/geometry/Polyline2D.h"
#include "nodes/geometry/Polypoint2D.h"
#include "nodes/geometry/QuadSet.h"
#include "nodes/geometry/Rectangle2D.h"
#include "nodes/geometry/Sphere.h"
#include "nodes/geometry/Text.h"
#include "nodes/geometry/TriangleFanSet.h"
#include "nodes/geometry/TriangleSet.h"
#include "nodes/geometry/TriangleSet2D.h"
#include "nodes/geometry/TriangleStripSet.h"
#include "nodes/geometry/nurbs/NurbsNodeClasses.h"
#include "nodes/registry/NodeFactoryList.h"

namespace core {

// A new class needs its include above and one Add line here. The number is a separate argument
// from the class, so the two have to be kept in step by hand.
void AddGeometryNodeClasses(NodeFactoryList& list) {
    list.Add<Box>(NodeTypeBox);
    list.Add<ClipPlane>(NodeTypeClipPlane);
    list.Add<Color>(NodeTypeColor);
    list.Add<ColorRGBA>(NodeTypeColorRGBA);
    list.Add<Cone>(NodeTypeCone);
    list.Add<Coordinate>(NodeTypeCoordinate);
    list.Add<CoordinateDouble>(NodeTypeCoordinateDouble);
    list.Add<Cylinder>(NodeTypeCylinder);
    list.Add<ElevationGrid>(NodeTypeElevationGrid);
    list.Add<Extrusion>(NodeTypeExtrusion);
    // This is the number the FontStyle constructor hands to SetNodeType, and IndexedFaceSet below
    // follows the same pattern; both places have to name the same constant for a node to carry the
    // type it is listed under.
    list.Add<FontStyle>(NodeTypeFontStyle);
    list.Add<IndexedFaceSet>(NodeTypeIndexedFaceSet);
    list.Add<IndexedLineSet>(NodeTypeIndexedLineSet);
    list.Add<IndexedLineSetAdjacency>(NodeTypeIndexedLineSetAdjacency);
    list.Add<LineSet>(NodeTypeLineSet);
    list.Add<PointSet>(NodeTypePointSet);
    list.Add<IndexedTriangleFanSet>(NodeTypeIndexedTriangleFanSet);
    list.Add<IndexedTriangleSet>(NodeTypeIndexedTriangleSet);
    list.Add<IndexedTriangleStripSet>(NodeTypeIndexedTriangleStripSet);
    list.Add<Normal>(NodeTypeNormal);
    list.Add<Sphere>(NodeTypeSphere);
    list.Add<Text>(NodeTypeText);
    list.Add<IndexedPatchSet>(NodeTypeIndexedPatchSet);
    list.Add<IndexedQuadSet>(NodeTypeIndexedQuadSet);
    list.Add<PatchSet>(NodeTypePatchSet);
    list.Add<QuadSet>(NodeTypeQuadSet);
    list.Add<TriangleFanSet>(NodeTypeTriangleFanSet);
    list.Add<TriangleSet>(NodeTypeTriangleSet);
    list.Add<TriangleStripSet>(NodeTypeTriangleStripSet);
    list.Add<Arc2D>(NodeTypeArc2D);
    list.Add<ArcClose2D>(NodeTypeArcClose2D);
    list.Add<Circle2D>(NodeTypeCircle2D);
    list.Add<Disk2D>(NodeTypeDisk2D);
    list.Add<Polyline2D>(NodeTypePolyline2D);
    list.Add<Polypoint2D>(NodeTypePolypoint2D);
    list.Add<Rectangle2D>(NodeTypeRectangle2D);
    list.Add<TriangleSet2D>(NodeTypeTriangleSet2D);
    // The list is passed on by reference, so the NURBS classes join the entries above.
    AddNurbsNodeClasses(list);
}

} // namespace core
