#include "nodes/animation/AnimationNodeClasses.h"

#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/animation/ColorInterpolator.h"
#include "nodes/animation/CoordinateInterpolator.h"
#include "nodes/animation/CoordinateInterpolator2D.h"
#include "nodes/animation/EaseInEaseOut.h"
#include "nodes/animation/NormalInterpolator.h"
#include "nodes/animation/OrientationInterpolator.h"
#include "nodes/animation/PositionInterpolator.h"
#include "nodes/animation/PositionInterpolator2D.h"
#include "nodes/animation/ScalarInterpolator.h"
#include "nodes/animation/SquadOrientationInterpolator.h"
#include "nodes/registry/NodeFactoryList.h"

namespace core {

void AddAnimationNodeClasses(NodeFactoryList& list) {
    list.Add<ColorInterpolator>(NodeTypeColorInterpolator);
    list.Add<CoordinateInterpolator>(NodeTypeCoordinateInterpolator);
    list.Add<CoordinateInterpolator2D>(NodeTypeCoordinateInterpolator2D);
    list.Add<NormalInterpolator>(NodeTypeNormalInterpolator);
    list.Add<OrientationInterpolator>(NodeTypeOrientationInterpolator);
    list.Add<PositionInterpolator>(NodeTypePositionInterpolator);
    list.Add<PositionInterpolator2D>(NodeTypePositionInterpolator2D);
    list.Add<ScalarInterpolator>(NodeTypeScalarInterpolator);
    list.Add<EaseInEaseOut>(NodeTypeEaseInEaseOut);
    list.Add<SquadOrientationInterpolator>(NodeTypeSquadOrientationInterpolator);
}

} // namespace core
