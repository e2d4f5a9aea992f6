#pragma once

#include "nodes/structure/StructureNodeClasses.h"
#include "support/EventLog.h"
#include "support/NodeTestEnv.h"

namespace core::viewpoint_layer_test {

using testsupport::EventLog;

// The structure node classes in the node table and a world to put nodes in, with content messages on.
struct ViewpointLayerTestEnv : testsupport::NodeTestEnv {
    explicit ViewpointLayerTestEnv(bool vrml97 = false)
        : NodeTestEnv(testsupport::NodeClasses(&AddStructureNodeClasses), Scene::World, vrml97) {
        EnableContentMessages();
    }
};

} // namespace core::viewpoint_layer_test
