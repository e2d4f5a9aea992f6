#include "nodes/structure/StructureNodeClasses.h"

#include "nodes/registry/NodeFactoryList.h"
#include "nodes/registry/NodeTypeNumbers.h"
#include "nodes/structure/Group.h"
#include "nodes/structure/StaticGroup.h"
#include "nodes/structure/Switch.h"
#include "nodes/structure/Transform.h"

namespace core {

void AddStructureNodeClasses(NodeFactoryList& list) {
    list.Add<Group>(NodeTypeGroup);
    list.Add<StaticGroup>(NodeTypeStaticGroup);
    list.Add<Switch>(NodeTypeSwitch);
    list.Add<Transform>(NodeTypeTransform);
}

} // namespace core
