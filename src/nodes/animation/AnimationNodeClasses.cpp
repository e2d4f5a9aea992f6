/*
 * Pairs animation node classes with their type numbers in a factory list that the caller owns. The
 * class is the template argument of Add and the number its only run-time argument, so this is
 * where a class and its number are tied together for the registry. No node is constructed by the
 * code here.
 */
#include "nodes/animation/AnimationNodeClasses.h"

#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/animation/BooleanFilter.h"
#include "nodes/animation/BooleanSequencer.h"
#include "nodes/animation/BooleanToggle.h"
#include "nodes/animation/BooleanTrigger.h"
#include "nodes/animation/ColorDamper.h"
#include "nodes/animation/ColorInterpolator.h"
#include "nodes/animation/CoordinateDamper.h"
#include "nodes/animation/CoordinateInterpolator.h"
#include "nodes/animation/CoordinateInterpolator2D.h"
#include "nodes/animation/EaseInEaseOut.h"
#include "nodes/animation/IntegerSequencer.h"
#include "nodes/animation/IntegerTrigger.h"
#include "nodes/animation/NormalInterpolator.h"
#include "nodes/animation/OrientationChaser.h"
#include "nodes/animation/OrientationDamper.h"
#include "nodes/animation/OrientationInterpolator.h"
#include "nodes/animation/PositionChaser.h"
#include "nodes/animation/PositionChaser2D.h"
#include "nodes/animation/PositionDamper.h"
#include "nodes/animation/PositionDamper2D.h"
#include "nodes/animation/PositionInterpolator.h"
#include "nodes/animation/PositionInterpolator2D.h"
#include "nodes/animation/ScalarChaser.h"
#include "nodes/animation/ScalarInterpolator.h"
#include "nodes/animation/SplinePositionInterpolator.h"
#include "nodes/animation/SplinePositionInterpolator2D.h"
#include "nodes/animation/SplineScalarInterpolator.h"
#include "nodes/animation/SquadOrientationInterpolator.h"
#include "nodes/animation/TexCoordDamper.h"
#include "nodes/animation/TimeTrigger.h"
#include "nodes/registry/NodeFactoryList.h"

namespace core {

// Each call runs all the Add calls again, so call it once per list. A new animation node needs its
// header included above and an Add line here.
void AddAnimationNodeClasses(NodeFactoryList& list) {
    // The number must be the one the class gives itself: the ColorInterpolator constructor passes
    // the same NodeTypeColorInterpolator to SetNodeType. Changing one side alone would list the
    // class under a number its nodes don't carry.
    list.Add<ColorInterpolator>(NodeTypeColorInterpolator);
    // Unlike the colour interpolator, which sends one value, this one sends a whole list of points
    // per fraction.
    list.Add<CoordinateInterpolator>(NodeTypeCoordinateInterpolator);
    list.Add<CoordinateInterpolator2D>(NodeTypeCoordinateInterpolator2D);
    list.Add<NormalInterpolator>(NodeTypeNormalInterpolator);
    list.Add<OrientationInterpolator>(NodeTypeOrientationInterpolator);
    list.Add<PositionInterpolator>(NodeTypePositionInterpolator);
    list.Add<PositionInterpolator2D>(NodeTypePositionInterpolator2D);
    list.Add<ScalarInterpolator>(NodeTypeScalarInterpolator);
    list.Add<EaseInEaseOut>(NodeTypeEaseInEaseOut);
    list.Add<SquadOrientationInterpolator>(NodeTypeSquadOrientationInterpolator);
    list.Add<BooleanFilter>(NodeTypeBooleanFilter);
    list.Add<BooleanToggle>(NodeTypeBooleanToggle);
    list.Add<BooleanTrigger>(NodeTypeBooleanTrigger);
    list.Add<IntegerTrigger>(NodeTypeIntegerTrigger);
    list.Add<TimeTrigger>(NodeTypeTimeTrigger);
    // The sequencers take their table entries from SequencerNode and supply the value type and the
    // lookup by index.
    list.Add<BooleanSequencer>(NodeTypeBooleanSequencer);
    list.Add<IntegerSequencer>(NodeTypeIntegerSequencer);
    list.Add<PositionDamper>(NodeTypePositionDamper);
    list.Add<PositionDamper2D>(NodeTypePositionDamper2D);
    list.Add<CoordinateDamper>(NodeTypeCoordinateDamper);
    list.Add<TexCoordDamper>(NodeTypeTexCoordDamper);
    list.Add<OrientationDamper>(NodeTypeOrientationDamper);
    // Built on the same DamperNode as CoordinateDamper, but its filter steps run in HSV instead of
    // linearly on the components.
    list.Add<ColorDamper>(NodeTypeColorDamper);
    list.Add<PositionChaser>(NodeTypePositionChaser);
    list.Add<PositionChaser2D>(NodeTypePositionChaser2D);
    list.Add<ScalarChaser>(NodeTypeScalarChaser);
    list.Add<OrientationChaser>(NodeTypeOrientationChaser);
    list.Add<SplinePositionInterpolator>(NodeTypeSplinePositionInterpolator);
    list.Add<SplinePositionInterpolator2D>(NodeTypeSplinePositionInterpolator2D);
    list.Add<SplineScalarInterpolator>(NodeTypeSplineScalarInterpolator);
}

} // namespace core
