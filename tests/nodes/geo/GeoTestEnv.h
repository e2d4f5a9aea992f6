#pragma once

#include "nodes/geo/GeoNodeClasses.h"
#include "nodes/geometry/GeometryNodeClasses.h"
#include "nodes/registry/NodeFactoryList.h"
#include "nodes/structure/StructureNodeClasses.h"
#include "support/NodeTestEnv.h"

namespace core::geo_test {

// The geospatial classes beside the structure and geometry ones the tests put under them.
inline void AddGeoTestClasses(NodeFactoryList& list) {
    AddGeoNodeClasses(list);
    AddStructureNodeClasses(list);
    AddGeometryNodeClasses(list);
}

struct GeoTestEnv : testsupport::NodeTestEnv {
    GeoTestEnv() : NodeTestEnv(testsupport::NodeClasses(&AddGeoTestClasses), Scene::FreeStanding) {}
};

} // namespace core::geo_test
