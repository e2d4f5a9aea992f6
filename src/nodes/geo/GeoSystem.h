#pragma once

#include "core/math/Rotation4.h"
#include "core/math/Vec3.h"

#include <cstdint>
#include <string>
#include <vector>

namespace core {

class BrowserContext;

// A node's parsed geoSystem. Parsing only overwrites what the new value names.
struct GeoSystemSpec {
    enum Kind : int { Unknown = 0, Geodetic = 1, Geocentric = 2, Utm = 3 };

    int kind = Unknown;
    int ellipsoid = 0;
    uint8_t zone = 0;
    char hemisphere = 0;
    // GD: latitude before longitude; UTM: northing before easting.
    bool northFirst = false;
};

// The conversions every geospatial node uses. The browser, which may be null, only receives content warnings.
void ParseGeoSystem(BrowserContext* browser, const std::vector<std::string>& geoSystem, GeoSystemSpec& spec);
// A conversion that fails (a UTM point outside its zone, an unknown frame) gives the origin and, when asked,
// says so in converted: a node then keeps the position it had.
Vec3<double> GeoToGeocentric(BrowserContext* browser, const GeoSystemSpec& spec, const Vec3<double>& coords,
                             bool* converted = nullptr);
Vec3<double> GeocentricToGeo(BrowserContext* browser, const GeoSystemSpec& spec, const Vec3<double>& geocentric);
// Adds an (east-west, north-south, height) step to a coordinate of the spec's frame.
Vec3<double> AddGeoOffset(BrowserContext* browser, const GeoSystemSpec& spec, const Vec3<double>& base,
                          const Vec3<double>& offset);

// A node's geoCoords in geocentric coordinates, kept up to date: the geoSystem is parsed again after it
// changed, and the point converted again after either changed.
class GeoCoordsCache {
public:
    void MarkSystemChanged() { m_systemChanged = true; }
    void MarkCoordsChanged() { m_coordsChanged = true; }
    // The browser, which may be null, only receives content warnings.
    void Refresh(BrowserContext* browser, const std::vector<std::string>& geoSystem,
                 const Vec3<double>& coords);

    const GeoSystemSpec& GetSpec() const { return m_spec; }
    const Vec3<double>& GetGeocentric() const { return m_geocentric; }

private:
    GeoSystemSpec m_spec;
    bool m_systemChanged = true;
    bool m_coordsChanged = true;
    Vec3<double> m_geocentric;
};

// The rotation that turns the scene axes into the local frame at a geocentric point: +Y into the direction
// from the earth's centre, +Z into south (away from the pole at (0, 0, polarRadius)), +X east. The identity
// at the centre.
Rotation4<float> GeoFrameRotation(const Vec3<double>& geocentric, double polarRadius);

} // namespace core
