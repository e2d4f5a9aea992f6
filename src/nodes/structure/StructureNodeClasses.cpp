/*
 * Fills a factory list with the structure node classes, pairing each class with its node type
 * number. The calls are independent of one another and keep no state besides the list passed in. A
 * class added to this group needs its header above as well as a line in the function.
 */
#include "nodes/structure/StructureNodeClasses.h"

#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/registry/NodeFactoryList.h"
#include "nodes/structure/AvatarNode.h"
#include "nodes/structure/Background2D.h"
#include "nodes/structure/Billboard.h"
#include "nodes/structure/CADAssembly.h"
#include "nodes/structure/CADFace.h"
#include "nodes/structure/CADLayer.h"
#include "nodes/structure/CADPart.h"
#include "nodes/structure/Collision.h"
#include "nodes/structure/CompositeTexture2D.h"
#include "nodes/structure/CompositeTexture3D.h"
#include "nodes/structure/DiscSensor.h"
#include "nodes/structure/Form.h"
#include "nodes/structure/Group.h"
#include "nodes/structure/Inline.h"
#include "nodes/structure/LOD.h"
#include "nodes/structure/Layer.h"
#include "nodes/structure/Layer2D.h"
#include "nodes/structure/Layer3D.h"
#include "nodes/structure/LayerSet.h"
#include "nodes/structure/Layout.h"
#include "nodes/structure/LayoutGroup.h"
#include "nodes/structure/LayoutLayer.h"
#include "nodes/structure/MetadataBoolean.h"
#include "nodes/structure/MetadataDouble.h"
#include "nodes/structure/MetadataFloat.h"
#include "nodes/structure/MetadataInteger.h"
#include "nodes/structure/MetadataSet.h"
#include "nodes/structure/MetadataString.h"
#include "nodes/structure/NavigationInfo.h"
#include "nodes/structure/OrderedGroup.h"
#include "nodes/structure/OrthoViewpoint.h"
#include "nodes/structure/PickableGroup.h"
#include "nodes/structure/PlaneSensor2D.h"
#include "nodes/structure/ScreenFontStyle.h"
#include "nodes/structure/ScreenGroup.h"
#include "nodes/structure/StaticGroup.h"
#include "nodes/structure/Switch.h"
#include "nodes/structure/Transform.h"
#include "nodes/structure/Transform2D.h"
#include "nodes/structure/Viewpoint.h"
#include "nodes/structure/ViewpointGroup.h"
#include "nodes/structure/Viewport.h"
#include "nodes/structure/WorldInfo.h"

namespace core {

void AddStructureNodeClasses(NodeFactoryList& list) {
    // The class and the number are written separately on each line and have to agree. ScreenGroup,
    // for example, sets NodeTypeScreenGroup in its constructor and is listed under that same
    // number.
    list.Add<AvatarNode>(NodeTypeAvatarNode);
    list.Add<Background2D>(NodeTypeBackground2D);
    list.Add<Billboard>(NodeTypeBillboard);
    list.Add<CADAssembly>(NodeTypeCADAssembly);
    list.Add<CADFace>(NodeTypeCADFace);
    list.Add<CADLayer>(NodeTypeCADLayer);
    list.Add<CADPart>(NodeTypeCADPart);
    // Collision has its own rule in SceneWalkChildren, as do Inline, LOD, OrderedGroup and Switch;
    // being listed here does not give a class such a rule.
    list.Add<Collision>(NodeTypeCollision);
    list.Add<CompositeTexture2D>(NodeTypeCompositeTexture2D);
    list.Add<CompositeTexture3D>(NodeTypeCompositeTexture3D);
    list.Add<DiscSensor>(NodeTypeDiscSensor);
    // Form is walked as a 2D group, except that one flagged invalid yields no children to the
    // render, pick and cache-building walks.
    list.Add<Form>(NodeTypeForm);
    list.Add<Group>(NodeTypeGroup);
    list.Add<Inline>(NodeTypeInline);
    list.Add<LOD>(NodeTypeLOD);
    list.Add<Layer>(NodeTypeLayer);
    list.Add<Layer2D>(NodeTypeLayer2D);
    list.Add<Layer3D>(NodeTypeLayer3D);
    list.Add<LayerSet>(NodeTypeLayerSet);
    list.Add<Layout>(NodeTypeLayout);
    list.Add<LayoutGroup>(NodeTypeLayoutGroup);
    list.Add<LayoutLayer>(NodeTypeLayoutLayer);
    list.Add<MetadataBoolean>(NodeTypeMetadataBoolean);
    list.Add<MetadataDouble>(NodeTypeMetadataDouble);
    list.Add<MetadataFloat>(NodeTypeMetadataFloat);
    list.Add<MetadataInteger>(NodeTypeMetadataInteger);
    list.Add<MetadataSet>(NodeTypeMetadataSet);
    list.Add<MetadataString>(NodeTypeMetadataString);
    // The number matters beyond creation: Stack3DBinding picks the stack by node type, so
    // NavigationInfo, OrthoViewpoint and Viewpoint reach their stacks through the numbers used
    // here.
    list.Add<NavigationInfo>(NodeTypeNavigationInfo);
    list.Add<OrderedGroup>(NodeTypeOrderedGroup);
    list.Add<PickableGroup>(NodeTypePickableGroup);
    list.Add<OrthoViewpoint>(NodeTypeOrthoViewpoint);
    list.Add<PlaneSensor2D>(NodeTypePlaneSensor2D);
    list.Add<ScreenFontStyle>(NodeTypeScreenFontStyle);
    // A new class derived from Group3DBase or Group2DBase, as ScreenGroup is, gets its children
    // walked without a change to SceneWalkChildren.
    list.Add<ScreenGroup>(NodeTypeScreenGroup);
    // StaticGroup derives from ChildBase rather than a group base, so the scene walks reach its
    // children through a separate rule.
    list.Add<StaticGroup>(NodeTypeStaticGroup);
    list.Add<Switch>(NodeTypeSwitch);
    list.Add<Transform>(NodeTypeTransform);
    list.Add<Transform2D>(NodeTypeTransform2D);
    list.Add<Viewpoint>(NodeTypeViewpoint);
    list.Add<ViewpointGroup>(NodeTypeViewpointGroup);
    list.Add<Viewport>(NodeTypeViewport);
    list.Add<WorldInfo>(NodeTypeWorldInfo);
}

} // namespace core
