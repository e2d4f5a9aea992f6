#pragma once

#include "nodes/BuiltInNodeClasses.h"
#include "support/EventLog.h"
#include "support/NodeTestEnv.h"

namespace core::appearance_test {

using testsupport::EventLog;

// Every built-in node class registered and one world root the nodes under test are made in, as after
// start-up and a load, with content messages on.
struct AppearanceTestEnv : testsupport::NodeTestEnv {
    AppearanceTestEnv() : NodeTestEnv(BuiltInNodeClasses()) { EnableContentMessages(); }

    SPtr<RootNode>& root = world;
};

} // namespace core::appearance_test
