#pragma once

#include "nodes/geometry/GeometryNodeClasses.h"
#include "support/NodeTestEnv.h"

namespace core::geometry_test {

// The geometry node classes in the node table, their nodes made in a free-standing context.
struct GeometryTestEnv : testsupport::NodeTestEnv {
    GeometryTestEnv() : NodeTestEnv(testsupport::NodeClasses(&AddGeometryNodeClasses), Scene::FreeStanding) {}

    RootContext& context = *freeStanding;
};

} // namespace core::geometry_test
