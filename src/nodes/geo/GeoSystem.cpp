/*
 * Converts coordinates between a node's geoSystem and geocentric space, and derives the local
 * frame at a geocentric point. ParseGeoSystem turns the strings into a GeoSystemSpec, which must
 * be filled before the conversions, since they switch on its kind. GeoCoordsCache joins both steps
 * behind two change flags and keeps the last point that converted. Problems are logged to the
 * browser and do not stop the caller.
 */
#include "nodes/geo/GeoSystem.h"

#include "core/math/GeoTools.h"
#include "core/math/Quaternion.h"
#include "core/module/BrowserContext.h"

#include <cmath>

#include <numbers>

namespace core {

namespace {

// Degrees and radians convert with pi in single precision, the same both ways, so a round trip is exact.
constexpr double kGeoSystemPi = std::numbers::pi;

double GeoSystemToRadians(double degrees) {
    return degrees * kGeoSystemPi / 180.0;
}

double GeoSystemToDegrees(double radians) {
    return radians * 180.0 / kGeoSystemPi;
}

// Callers may pass a null browser; the message is then dropped.
void GeoSystemLog(BrowserContext* browser, const std::string& message) {
    if (browser)
        browser->LogContent(message);
}

} // namespace

void ParseGeoSystem(BrowserContext* browser, const std::vector<std::string>& geoSystem, GeoSystemSpec& spec) {
    // An empty geoSystem leaves the spec as it was, including its kind.
    if (geoSystem.empty())
        return;
    spec.kind = GeoTools::FrameFromString(geoSystem[0]);
    switch (spec.kind) {
    case GeoSystemSpec::Geodetic:
        // Optional words start from defaults on each parse, so an ellipsoid or axis order named by
        // an earlier geoSystem does not linger.
        spec.ellipsoid = GeoTools::kWgs84;
        spec.northFirst = true;
        for (size_t i = 1; i < geoSystem.size(); ++i) {
            const std::string& word = geoSystem[i];
            // Each word is offered to the parsers in turn and the first to accept it ends the
            // chain, so words may come in any order. A word that none accepts is logged and
            // skipped.
            if (!GeoTools::ParseEllipsoid(word, spec.ellipsoid) &&
                !GeoTools::ParseLatitudeOrder(word, spec.northFirst) && !GeoTools::ParseGeoid(word))
                GeoSystemLog(browser, "Unknown geodetic geoSystem parameter " + word);
        }
        break;
    case GeoSystemSpec::Utm:
        spec.hemisphere = 'N';
        spec.ellipsoid = GeoTools::kWgs84;
        spec.northFirst = true;
        spec.zone = 0;
        // The zone is read from the second string by position, so the loop over the optional words
        // starts at index 2.
        if (geoSystem.size() >= 2)
            spec.zone = static_cast<uint8_t>(GeoTools::ZoneFromString(geoSystem[1]));
        for (size_t i = 2; i < geoSystem.size(); ++i) {
            const std::string& word = geoSystem[i];
            if (!GeoTools::ParseHemisphere(word, spec.hemisphere) &&
                !GeoTools::ParseEllipsoid(word, spec.ellipsoid) &&
                !GeoTools::ParseNorthingOrder(word, spec.northFirst) && !GeoTools::ParseGeoid(word))
                GeoSystemLog(browser, "Unknown UTM geoSystem parameter " + word);
        }
        // Zone 0 stands for no zone. It is reported, but the rest of the spec stays in place.
        if (spec.zone == 0)
            GeoSystemLog(browser, "UTM zone not specified");
        break;
    // A geocentric frame reads no further words, and the ellipsoid keeps its earlier value.
    case GeoSystemSpec::Geocentric:
        break;
    default:
        GeoSystemLog(browser, "unknown reference frame");
        break;
    }
}

Vec3<double> GeoToGeocentric(BrowserContext* browser, const GeoSystemSpec& spec, const Vec3<double>& coords,
                             bool* converted) {
    Vec3<double> out;
    // Success is assumed up front; the failing branches below turn it to false.
    if (converted)
        *converted = true;
    switch (spec.kind) {
    case GeoSystemSpec::Geocentric:
        return coords;
    case GeoSystemSpec::Geodetic: {
        GeoTools tools;
        tools.SetEllipsoid(spec.ellipsoid);
        // With northFirst (50, 8, 100) means latitude 50, longitude 8; without it the same point
        // is written (8, 50, 100). The height is third in both orders.
        const double latitude = spec.northFirst ? coords.x : coords.y;
        const double longitude = spec.northFirst ? coords.y : coords.x;
        tools.GeodeticToGeocentric(GeoSystemToRadians(latitude), GeoSystemToRadians(longitude), coords.z, out.x,
                                   out.y, out.z);
        return out;
    }
    case GeoSystemSpec::Utm: {
        GeoTools tools;
        tools.SetEllipsoid(spec.ellipsoid);
        const double northing = spec.northFirst ? coords.x : coords.y;
        const double easting = spec.northFirst ? coords.y : coords.x;
        double latitude = 0;
        double longitude = 0;
        // A non-zero result means failure. On success the angles go straight into
        // GeodeticToGeocentric, without the degree conversion the geodetic branch needs.
        if (tools.UtmToGeodetic(spec.zone, spec.hemisphere, easting, northing, latitude, longitude) != 0) {
            GeoSystemLog(browser, "UTM to Geodetic Conversion Error");
            if (converted)
                *converted = false;
            return out;
        }
        tools.GeodeticToGeocentric(latitude, longitude, coords.z, out.x, out.y, out.z);
        return out;
    }
    default:
        GeoSystemLog(browser, "unknown reference frame");
        if (converted)
            *converted = false;
        return out;
    }
}

// The inverse of GeoToGeocentric: the same spec decides the frame, the ellipsoid and the order of
// the first two components. An unknown frame gives a default vector and a warning.
Vec3<double> GeocentricToGeo(BrowserContext* browser, const GeoSystemSpec& spec, const Vec3<double>& geocentric) {
    switch (spec.kind) {
    case GeoSystemSpec::Geocentric:
        return geocentric;
    case GeoSystemSpec::Geodetic: {
        GeoTools tools;
        tools.SetEllipsoid(spec.ellipsoid);
        double latitude = 0;
        double longitude = 0;
        double height = 0;
        tools.GeocentricToGeodetic(geocentric.x, geocentric.y, geocentric.z, latitude, longitude, height);
        // The tools work in radians, whereas geodetic coordinates in fields are in degrees.
        latitude = GeoSystemToDegrees(latitude);
        longitude = GeoSystemToDegrees(longitude);
        return spec.northFirst ? Vec3<double>(latitude, longitude, height) : Vec3<double>(longitude, latitude, height);
    }
    case GeoSystemSpec::Utm: {
        GeoTools tools;
        tools.SetEllipsoid(spec.ellipsoid);
        double latitude = 0;
        double longitude = 0;
        double height = 0;
        tools.GeocentricToGeodetic(geocentric.x, geocentric.y, geocentric.z, latitude, longitude, height);
        // The override has to be set before GeodeticToUtm runs, as the result should be expressed
        // in the spec's zone.
        tools.SetUtmZoneOverride(spec.zone);
        int zone = 0;
        char hemisphere = spec.hemisphere;
        // A failed conversion answers easting and northing 0.
        double easting = 0;
        double northing = 0;
        if (tools.GeodeticToUtm(latitude, longitude, zone, hemisphere, easting, northing) != 0)
            GeoSystemLog(browser, "Geodetic to UTM Conversion Error");
        // The conversion may change the hemisphere it was given. A mismatch is logged, and the
        // coordinate is still returned.
        if (hemisphere != spec.hemisphere)
            GeoSystemLog(browser, "Geodetic to UTM Hemisphere Error");
        return spec.northFirst ? Vec3<double>(northing, easting, height) : Vec3<double>(easting, northing, height);
    }
    default:
        GeoSystemLog(browser, "unknown reference frame");
        return {};
    }
}

// The step is in the frame's own units, so degrees for a geodetic base. No conversion takes place,
// and angles are not wrapped or clamped.
Vec3<double> AddGeoOffset(BrowserContext* browser, const GeoSystemSpec& spec, const Vec3<double>& base,
                          const Vec3<double>& offset) {
    switch (spec.kind) {
    case GeoSystemSpec::Geocentric:
        return base + offset;
    case GeoSystemSpec::Geodetic:
    case GeoSystemSpec::Utm:
        // The offset has east-west first, so it is swapped for a north-first base: (50, 8, 100)
        // plus (1, 2, 3) gives (52, 9, 103).
        if (spec.northFirst)
            return Vec3<double>(base.x + offset.y, base.y + offset.x, base.z + offset.z);
        return base + offset;
    default:
        GeoSystemLog(browser, "unknown reference frame");
        return {};
    }
}

void GeoCoordsCache::Refresh(BrowserContext* browser, const std::vector<std::string>& geoSystem,
                             const Vec3<double>& coords) {
    // The system comes first because a new spec changes the meaning of unchanged coordinates; it
    // therefore forces the conversion below.
    if (m_systemChanged) {
        m_systemChanged = false;
        ParseGeoSystem(browser, geoSystem, m_spec);
        m_coordsChanged = true;
    }
    if (m_coordsChanged) {
        // Cleared before converting, so a failing point is not tried again on each call but waits
        // for the next change. Meanwhile the last good position stays.
        m_coordsChanged = false;
        bool converted = false;
        const Vec3<double> geocentric = GeoToGeocentric(browser, m_spec, coords, &converted);
        if (converted)
            m_geocentric = geocentric;
    }
}

Rotation4<float> GeoFrameRotation(const Vec3<double>& geocentric, double polarRadius) {
    const double length = geocentric.Length();
    // Written as a negation so that a NaN length also ends here, along with zero.
    if (!(length > 0) || !std::isfinite(length))
        return Rotation4<float>(0, 0, 1, 0);
    const Vec3<double> upDouble = geocentric / length;
    const Vec3<float> up(static_cast<float>(upDouble.x), static_cast<float>(upDouble.y),
                         static_cast<float>(upDouble.z));
    const Vec3<double> fromPoleDouble = geocentric - Vec3<double>(0, 0, polarRadius);
    Vec3<float> south(static_cast<float>(fromPoleDouble.x), static_cast<float>(fromPoleDouble.y),
                      static_cast<float>(fromPoleDouble.z));
    south.Normalize();
    // Removing the part along up leaves the horizontal direction. On the equator at (R, 0, 0),
    // with the pole about R away, south starts near (0.71, 0, -0.71) and becomes (0, 0, -0.71),
    // which normalizes to (0, 0, -1).
    south = south - up * south.Dot(up);
    // On the polar axis south is parallel to up and can vanish; the frame then rests on the up
    // direction alone.
    const bool hasSouth = south.Length() > 0;
    if (hasSouth)
        south.Normalize();

    Rotation4<float> r1;
    // First turn +Y to up, then see where +Z went. The second turn swings that about up to south,
    // which leaves up in place because both vectors are perpendicular to it.
    Rotation4<float>::FromVectors(r1, Vec3<float>(0, 1, 0), up);
    const Quaternion<float> q1 = r1.angle == 0 ? Quaternion<float>() : Quaternion<float>(r1);
    Vec3<float> z1(0, 0, 1);
    q1.RotateVector(z1);
    Quaternion<float> q2;
    if (hasSouth) {
        Rotation4<float> r2;
        // Nearly opposite vectors have a cross product too small to give a dependable axis, so a
        // half turn about up is used directly.
        if (z1.Dot(south) < -0.999f)
            r2 = Rotation4<float>(up.x, up.y, up.z, 3.14159f);
        else
            Rotation4<float>::FromVectors(r2, z1, south);
        if (r2.angle != 0)
            q2 = Quaternion<float>(r2);
    }
    // The right-hand factor acts first: q1 raises the up axis, then q2 turns the heading.
    const Quaternion<float> q = q2 * q1;
    // At |w| = 1 there is no turn and sinHalf below would be zero. Rounding can also push w past
    // 1, where acos gives NaN.
    if (std::fabs(q.w) >= 1)
        return Rotation4<float>(1, 0, 0, 0);
    // For w = 0.7071 the angle is about 1.5708 and sinHalf 0.7071; dividing by it restores a unit
    // axis.
    const float angle = 2 * std::acos(q.w);
    const float sinHalf = std::sin(angle / 2);
    return Rotation4<float>(q.x / sinHalf, q.y / sinHalf, q.z / sinHalf, angle);
}

} // namespace core
