#pragma once

#include "nodes/structure/StructureNodeClasses.h"
#include "support/NodeTestEnv.h"

namespace core::structure_test {

using testsupport::StandInNode;

// The structure node classes in the node table, their nodes made in a free-standing context.
struct StructureTestEnv : testsupport::NodeTestEnv {
    StructureTestEnv()
        : NodeTestEnv(testsupport::NodeClasses(&AddStructureNodeClasses), Scene::FreeStanding) {}

    RootContext& context = *freeStanding;
};

} // namespace core::structure_test
