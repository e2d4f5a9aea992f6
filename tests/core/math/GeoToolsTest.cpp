/*
 * Checks the conversions between geodetic, geocentric and UTM coordinates, along with the
 * ellipsoid settings and the parsing of coordinate system words. The conversions return a status
 * in which 0 means success and errors are bits that can be combined, while the coordinates come
 * back through reference arguments. Known points fix the absolute values, and round trips then
 * check that the inverse conversions agree with the forward ones. Settings such as ellipsoid and
 * zone override stay with a GeoTools object, so tests that change them use an object of their own.
 */
#include "core/math/GeoTools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace core;

namespace {

constexpr double kPi = std::numbers::pi;

// The tables are written in degrees, whereas the GeoTools conversions take and return radians.
double Radians(double degrees) {
    return degrees * kPi / 180.0;
}

TEST(GeoToolsTest, EllipsoidTableAndParameterChecks) {
    EXPECT_NEAR(GeoTools::GetSemiMinorAxis(GeoTools::kWgs84), 6356752.314245, 1e-5);
    // The semi-minor axis follows from the semi-major axis a and the flattening f as a * (1 - f).
    EXPECT_NEAR(GeoTools::GetSemiMinorAxis(0), 6377563.396 * (1 - 1 / 299.3249646), 1e-6);

    GeoTools tools;
    EXPECT_EQ(tools.SetEllipsoidParameters(6378137, 1 / 200.0), GeoTools::FlatteningError);
    // Both arguments are refused here, and the two error bits arrive together in one result.
    EXPECT_EQ(tools.SetEllipsoidParameters(0, 1 / 400.0), GeoTools::FlatteningError | GeoTools::SemiMajorAxisError);
    EXPECT_EQ(tools.GetA(), 6378137.0) << "a refused ellipsoid changes nothing";
    EXPECT_EQ(tools.SetEllipsoid(17), 0u);
    EXPECT_EQ(tools.GetA(), 6378388.0);

    EXPECT_EQ(tools.SetUtmZoneOverride(61), GeoTools::ZoneOverrideError);
    EXPECT_EQ(tools.SetUtmZoneOverride(60), 0u);
    // The next three calls spoil one argument at a time. 2 radians is past the pole (about 1.571)
    // and 7 radians is more than a full turn (about 6.283).
    EXPECT_EQ(tools.SetTransverseMercatorParameters(2, 0, 0, 0, 1), GeoTools::OriginLatitudeError);
    EXPECT_EQ(tools.SetTransverseMercatorParameters(0, 7, 0, 0, 1), GeoTools::CentralMeridianError);
    EXPECT_EQ(tools.SetTransverseMercatorParameters(0, 0, 0, 0, 0.2), GeoTools::ScaleFactorError);
}

TEST(GeoToolsTest, GeodeticAndGeocentricKnownPoints) {
    const double b = GeoTools::GetSemiMinorAxis(GeoTools::kWgs84);
    // Height is measured outwards from the ellipsoid: 100 m at the equator lengthens y to 6378237,
    // and 10 m at the south pole gives z = -b - 10. Longitude 450 wraps to 90, and so does -270.
    struct Case {
        double latitude, longitude, height; // degrees, metres
        double x, y, z;
    } const cases[] = {
        {0, 0, 0, 6378137.0, 0, 0},
        {0, 90, 100, 0, 6378237.0, 0},
        {0, 180, 0, -6378137.0, 0, 0},
        {90, 0, 0, 0, 0, b},
        {-90, 45, 10, 0, 0, -b - 10},
        // Clamped: past the pole counts as the pole; longitudes wrap.
        {100, 0, 0, 0, 0, b},
        {0, 450, 0, 0, 6378137.0, 0},
        {0, -270, 0, 0, 6378137.0, 0},
        {45, 45, 0, 3194419.145, 3194419.145, 4487348.409},
    };
    GeoTools tools;
    for (const Case& c : cases) {
        double x = 0, y = 0, z = 0;
        EXPECT_EQ(tools.GeodeticToGeocentric(Radians(c.latitude), Radians(c.longitude), c.height, x, y, z), 0u);
        EXPECT_NEAR(x, c.x, 1e-3) << c.latitude << " " << c.longitude;
        EXPECT_NEAR(y, c.y, 1e-3) << c.latitude << " " << c.longitude;
        EXPECT_NEAR(z, c.z, 1e-3) << c.latitude << " " << c.longitude;
    }
}

TEST(GeoToolsTest, GeocentricToGeodeticInvertsAndHandlesTheAxis) {
    GeoTools tools;
    // The grid stays off the poles, where x and y vanish and the longitude could not be recovered.
    for (const double latitude : {-89.0, -60.0, -10.0, 0.0, 30.0, 67.0, 70.0, 85.0}) {
        for (const double longitude : {-170.0, -45.0, 0.0, 90.0, 179.0}) {
            for (const double height : {-100.0, 0.0, 5000.0}) {
                double x = 0, y = 0, z = 0;
                tools.GeodeticToGeocentric(Radians(latitude), Radians(longitude), height, x, y, z);
                double lat = 0, lon = 0, h = 0;
                EXPECT_EQ(tools.GeocentricToGeodetic(x, y, z, lat, lon, h), 0u);
                EXPECT_NEAR(lat, Radians(latitude), 1e-8) << latitude << " " << longitude << " " << height;
                // Longitude depends on x and y alone, so it is held to a much tighter tolerance
                // than latitude and height.
                EXPECT_NEAR(lon, Radians(longitude), 1e-12);
                EXPECT_NEAR(h, height, 1e-2) << latitude << " " << longitude;
            }
        }
    }
    const double b = GeoTools::GetSemiMinorAxis(GeoTools::kWgs84);
    double lat = 1, lon = 1, h = 1;
    // The earth's centre has no direction of its own. It is reported as the point b metres below
    // the north pole, with longitude 0; the starting values of 1 show that the outputs were
    // written.
    tools.GeocentricToGeodetic(0, 0, 0, lat, lon, h);
    EXPECT_EQ(lat, kPi / 2);
    EXPECT_EQ(lon, 0);
    EXPECT_EQ(h, -b);
    tools.GeocentricToGeodetic(0, 0, -b - 20, lat, lon, h);
    EXPECT_EQ(lat, -kPi / 2);
    EXPECT_NEAR(h, 20, 1e-6);
    // With x = 0 the quotient y / x does not exist, so the longitude has to come from the sign of
    // y.
    tools.GeocentricToGeodetic(0, -6378137.0, 0, lat, lon, h);
    EXPECT_EQ(lon, -kPi / 2);
    EXPECT_NEAR(lat, 0, 1e-12);
}

TEST(GeoToolsTest, UtmZonesAndKnownCoordinates) {
    // Regular zones are 6 degrees wide and count from 180 west: longitude -3 gives 177 / 6 = 29.5,
    // hence zone 30, and 180 wraps round to zone 1. The first three rows are exceptions, which by
    // this rule would fall in zones 31, 32 and 36.
    struct ZoneCase {
        double latitude, longitude;
        int zone;
        char hemisphere;
    } const zones[] = {
        {60, 5, 32, 'N'},  // widened zone around the southern Norwegian coast
        {75, 10, 33, 'N'}, // the Svalbard zones
        {75, 30, 35, 'N'}, {0, 180, 1, 'N'}, {0, -3, 30, 'N'}, {-33, 151, 56, 'S'}, {10, 0.5, 31, 'N'},
    };
    for (const ZoneCase& c : zones) {
        GeoTools tools;
        int zone = 0;
        char hemisphere = 0;
        double easting = 0, northing = 0;
        tools.GeodeticToUtm(Radians(c.latitude), Radians(c.longitude), zone, hemisphere, easting, northing);
        EXPECT_EQ(zone, c.zone) << c.latitude << " " << c.longitude;
        EXPECT_EQ(hemisphere, c.hemisphere) << c.latitude << " " << c.longitude;
    }

    // On a central meridian the easting is the false easting and the northing the scaled meridian arc.
    GeoTools tools;
    int zone = 0;
    char hemisphere = 0;
    double easting = 0, northing = 0;
    // 3 east is the middle of zone 31, which spans 0 to 6 east.
    EXPECT_EQ(tools.GeodeticToUtm(Radians(45), Radians(3), zone, hemisphere, easting, northing), 0u);
    EXPECT_EQ(zone, 31);
    EXPECT_NEAR(easting, 500000, 1e-6);
    EXPECT_NEAR(northing, 0.9996 * 4984944.378, 0.01);

    // A classic worked example on the Clarke 1866 ellipsoid: 40.5 N, 73.5 W in zone 18.
    GeoTools clarke;
    clarke.SetEllipsoid(5);
    EXPECT_EQ(clarke.GeodeticToUtm(Radians(40.5), Radians(-73.5), zone, hemisphere, easting, northing), 0u);
    EXPECT_EQ(zone, 18);
    EXPECT_NEAR(easting, 627106.5, 0.1);
    EXPECT_NEAR(northing, 4484124.4, 0.1);
    double latitude = 0, longitude = 0;
    // The computed easting and northing are fed straight back in, so the inverse must undo the
    // forward result on the same ellipsoid.
    EXPECT_EQ(clarke.UtmToGeodetic(18, 'N', easting, northing, latitude, longitude), 0u);
    EXPECT_NEAR(latitude, Radians(40.5), 1e-9);
    EXPECT_NEAR(longitude, Radians(-73.5), 1e-9);

    // A southern point keeps the southern false northing.
    GeoTools south;
    EXPECT_EQ(south.GeodeticToUtm(Radians(-10), Radians(3), zone, hemisphere, easting, northing), 0u);
    EXPECT_EQ(hemisphere, 'S');
    // In the south the northing counts down from 10000000 at the equator. Ten degrees of arc are
    // about 1.1 million metres, which leaves roughly 8.9 million.
    EXPECT_GT(northing, 8000000);
    EXPECT_EQ(south.UtmToGeodetic(zone, 'S', easting, northing, latitude, longitude), 0u);
    EXPECT_NEAR(latitude, Radians(-10), 1e-9);
}

TEST(GeoToolsTest, UtmRefusals) {
    GeoTools tools;
    int zone = 0;
    char hemisphere = 0;
    double easting = 0, northing = 0, latitude = 0, longitude = 0;
    EXPECT_EQ(tools.GeodeticToUtm(Radians(85), 0, zone, hemisphere, easting, northing), GeoTools::LatitudeError);
    EXPECT_EQ(tools.GeodeticToUtm(0, Radians(400), zone, hemisphere, easting, northing),
              GeoTools::LongitudeError);
    EXPECT_EQ(tools.UtmToGeodetic(0, 'N', 500000, 0, latitude, longitude), GeoTools::ZoneError);
    // Four bad arguments at once: the checks do not stop at the first error but gather the bits.
    EXPECT_EQ(tools.UtmToGeodetic(61, 'X', 50000, -1, latitude, longitude),
              GeoTools::ZoneError | GeoTools::HemisphereError | GeoTools::EastingError | GeoTools::NorthingError);

    // An override may move a point one zone over, and across the date line, never further.
    GeoTools override;
    override.SetUtmZoneOverride(32);
    // Longitude 3 belongs to zone 31, so 32 is a neighbour and 33 is not. The mask looks at the
    // override bit alone, because projecting outside the natural zone may raise other bits.
    EXPECT_EQ(override.GeodeticToUtm(Radians(10), Radians(3), zone, hemisphere, easting, northing) &
                  GeoTools::ZoneOverrideError,
              0u);
    EXPECT_EQ(zone, 32);
    override.SetUtmZoneOverride(33);
    EXPECT_EQ(override.GeodeticToUtm(Radians(10), Radians(3), zone, hemisphere, easting, northing),
              GeoTools::ZoneOverrideError);
    override.SetUtmZoneOverride(60);
    // Longitude -179 belongs to zone 1, whose neighbour across the date line is zone 60.
    EXPECT_EQ(override.GeodeticToUtm(Radians(10), Radians(-179), zone, hemisphere, easting, northing) &
                  GeoTools::ZoneOverrideError,
              0u);
    EXPECT_EQ(zone, 60);
}

TEST(GeoToolsTest, GeoSystemWords) {
    EXPECT_EQ(GeoTools::FrameFromString("GD"), 1);
    EXPECT_EQ(GeoTools::FrameFromString("GDC"), 1);
    EXPECT_EQ(GeoTools::FrameFromString("GCC"), 2);
    EXPECT_EQ(GeoTools::FrameFromString("UTM"), 3);
    // Matching is case-sensitive, and an unknown word gives 0.
    EXPECT_EQ(GeoTools::FrameFromString("gd"), 0);
    EXPECT_EQ(GeoTools::EllipsoidFromString("AA"), 0);
    EXPECT_EQ(GeoTools::EllipsoidFromString("WE"), 22);
    // An unknown ellipsoid word gives 23, not 0, since 0 is already the answer for AA.
    EXPECT_EQ(GeoTools::EllipsoidFromString("XX"), 23);
    EXPECT_EQ(GeoTools::ZoneFromString("Z7"), 7);
    // The parser checks the form, a capital Z with one or two digits, and not the range; 61 passes
    // here although SetUtmZoneOverride refuses it.
    EXPECT_EQ(GeoTools::ZoneFromString("Z61"), 61);
    for (const char* bad : {"Z", "Z100", "z10", "Z1a", "10", ""})
        EXPECT_EQ(GeoTools::ZoneFromString(bad), 0) << bad;
}

} // namespace
