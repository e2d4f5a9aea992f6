#pragma once

#include "core/fields/MFString.h"
#include "core/nodefields/SFGenericNode.h"

#include <string>
#include <vector>

namespace core {

class GeoOrigin;

// The geoSystem every geospatial node starts with: geodetic on WGS84.
inline std::vector<std::string> DefaultGeoSystem() {
    return {"GD", "WE"};
}

// The GeoOrigin a geoOrigin field holds, through a prototype instance; null for anything else.
GeoOrigin* GeoOriginOf(const SFGenericNode& field);

} // namespace core
