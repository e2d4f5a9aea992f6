#include "GeoTestEnv.h"

#include "core/math/GeoTools.h"
#include "nodes/geo/GeoSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace core;
using namespace core::geo_test;

namespace {

using V = Vec3<double>;

struct ParseCase {
    std::vector<std::string> words;
    int kind;
    int ellipsoid;
    int zone;
    char hemisphere;
    bool northFirst;
    std::string log; // content messages, without their prefix
};

TEST(GeoSystemTest, ParsesTheGeoSystemGrammar) {
    const ParseCase cases[] = {
        {{"GD", "WE"}, 1, 22, 0, 0, true, ""},
        {{"GD"}, 1, 22, 0, 0, true, ""},
        {{"GDC", "CC", "longitude_first", "WGS84"}, 1, 5, 0, 0, false, ""},
        {{"GD", "XX"}, 1, 22, 0, 0, true, "Unknown geodetic geoSystem parameter XX"},
        {{"gd"}, 0, 0, 0, 0, false, "unknown reference frame"},
        {{"GCC", "junk", "CC"}, 2, 0, 0, 0, false, ""},
        {{"UTM", "Z10", "S", "BR", "easting_first"}, 3, 4, 10, 'S', false, ""},
        {{"UTM"}, 3, 22, 0, 'N', true, "UTM zone not specified"},
        // The second word is only ever the zone.
        {{"UTM", "S", "Z10"}, 3, 22, 0, 'N', true,
         "Unknown UTM geoSystem parameter Z10|UTM zone not specified"},
        {{"UTM", "Z61"}, 3, 22, 61, 'N', true, ""},
    };
    for (const ParseCase& c : cases) {
        GeoTestEnv env;
        env.EnableContentMessages();
        GeoSystemSpec spec;
        ParseGeoSystem(&env.registry, c.words, spec);
        const std::string trace = c.words.front() + " ... (" + std::to_string(c.words.size()) + " words)";
        EXPECT_EQ(spec.kind, c.kind) << trace;
        EXPECT_EQ(spec.ellipsoid, c.ellipsoid) << trace;
        EXPECT_EQ(spec.zone, c.zone) << trace;
        EXPECT_EQ(spec.hemisphere, c.hemisphere) << trace;
        EXPECT_EQ(spec.northFirst, c.northFirst) << trace;
        std::string expected;
        size_t start = 0;
        while (!c.log.empty() && start <= c.log.size()) {
            const size_t bar = c.log.find('|', start);
            expected += "CONTENT: " + c.log.substr(start, bar - start) + "\r\n";
            if (bar == std::string::npos)
                break;
            start = bar + 1;
        }
        EXPECT_EQ(env.TakeLog(), expected) << trace;
    }

    // Parsing never clears: a geocentric frame keeps what an earlier value set.
    GeoSystemSpec spec;
    ParseGeoSystem(nullptr, {"UTM", "Z5", "S"}, spec);
    ParseGeoSystem(nullptr, {"GC"}, spec);
    EXPECT_EQ(spec.kind, 2);
    EXPECT_EQ(spec.zone, 5);
    EXPECT_EQ(spec.hemisphere, 'S');
    ParseGeoSystem(nullptr, {}, spec);
    EXPECT_EQ(spec.kind, 2);
}

void ExpectNear(const V& actual, const V& expected, double tolerance) {
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "component " << i;
}

TEST(GeoSystemTest, ConvertsEachFrameToGeocentricAndBack) {
    GeoSystemSpec gd;
    ParseGeoSystem(nullptr, {"GD", "WE"}, gd);
    GeoSystemSpec gdLonFirst;
    ParseGeoSystem(nullptr, {"GD", "WE", "longitude_first"}, gdLonFirst);
    GeoSystemSpec gc;
    ParseGeoSystem(nullptr, {"GC"}, gc);
    GeoSystemSpec utm;
    ParseGeoSystem(nullptr, {"UTM", "Z31"}, utm);
    GeoSystemSpec utmEastFirst;
    ParseGeoSystem(nullptr, {"UTM", "Z31", "easting_first"}, utmEastFirst);

    ExpectNear(GeoToGeocentric(nullptr, gd, V(0, 0, 0)), V(6378137, 0, 0), 1e-6);
    ExpectNear(GeoToGeocentric(nullptr, gd, V(0, 90, 10)), V(0, 6378147, 0), 1.0);
    ExpectNear(GeoToGeocentric(nullptr, gdLonFirst, V(90, 0, 10)), V(0, 6378147, 0), 1.0);
    ExpectNear(GeoToGeocentric(nullptr, gc, V(1, 2, 3)), V(1, 2, 3), 0);
    // A point on the zone's central meridian, as northing and easting and the other way round.
    // The meridian arc of WGS84 from the equator to 45 degrees is 4,984,944.378 m.
    const V onMeridian = GeoToGeocentric(nullptr, gd, V(45, 3, 0));
    ExpectNear(GeoToGeocentric(nullptr, utm, V(0.9996 * 4984944.378, 500000, 0)), onMeridian, 0.001);
    ExpectNear(GeoToGeocentric(nullptr, utmEastFirst, V(500000, 0.9996 * 4984944.378, 0)), onMeridian, 0.001);

    // Both directions convert degrees with the same pi, so round trips return the angles; the closed-form
    // inverse gives the height to within millimetres.
    for (const V& coords : {V(12.5, -33.25, 100), V(-60, 170, 0), V(89.5, 0.5, -20)}) {
        const V back = GeocentricToGeo(nullptr, gd, GeoToGeocentric(nullptr, gd, coords));
        EXPECT_NEAR(back.x, coords.x, 1e-7);
        EXPECT_NEAR(back.y, coords.y, 1e-7);
        EXPECT_NEAR(back.z, coords.z, 0.01);
    }
    const V lonFirst = GeocentricToGeo(nullptr, gdLonFirst, GeoToGeocentric(nullptr, gd, V(10, 20, 0)));
    EXPECT_NEAR(lonFirst.x, 20, 1e-7);
    EXPECT_NEAR(lonFirst.y, 10, 1e-7);
    const V northEast = GeocentricToGeo(nullptr, utm, onMeridian);
    // The closed-form inverse from geocentric coordinates is good to a few millimetres.
    ExpectNear(northEast, V(0.9996 * 4984944.378, 500000, 0), 0.01);
    ExpectNear(GeocentricToGeo(nullptr, gc, V(4, 5, 6)), V(4, 5, 6), 0);
    const V origin = GeocentricToGeo(nullptr, gd, V(0, 0, 0));
    ExpectNear(origin, V(90, 0, -GeoTools::GetSemiMinorAxis(22)), 1e-5);
}

TEST(GeoSystemTest, ConversionFailuresAreReported) {
    GeoTestEnv env;
    env.EnableContentMessages();
    GeoSystemSpec unknown;
    ParseGeoSystem(nullptr, {"XY"}, unknown);
    EXPECT_EQ(GeoToGeocentric(&env.registry, unknown, V(1, 2, 3)), V(0, 0, 0));
    EXPECT_EQ(GeocentricToGeo(&env.registry, unknown, V(1, 2, 3)), V(0, 0, 0));
    EXPECT_EQ(AddGeoOffset(&env.registry, unknown, V(1, 2, 3), V(1, 1, 1)), V(0, 0, 0));
    EXPECT_EQ(env.TakeLog(), "CONTENT: unknown reference frame\r\nCONTENT: unknown reference frame\r\n"
                             "CONTENT: unknown reference frame\r\n");

    GeoSystemSpec noZone;
    ParseGeoSystem(nullptr, {"UTM"}, noZone);
    bool converted = true;
    GeoToGeocentric(&env.registry, noZone, V(4000000, 500000, 0), &converted);
    EXPECT_FALSE(converted);
    EXPECT_EQ(env.TakeLog(), "CONTENT: UTM to Geodetic Conversion Error\r\n");

    GeoSystemSpec gd;
    ParseGeoSystem(nullptr, {"GD"}, gd);
    GeoSystemSpec zone33;
    ParseGeoSystem(nullptr, {"UTM", "Z33"}, zone33);
    GeocentricToGeo(&env.registry, zone33, GeoToGeocentric(nullptr, gd, V(45, 3, 0)));
    EXPECT_EQ(env.TakeLog(), "CONTENT: Geodetic to UTM Conversion Error\r\n");

    GeoSystemSpec north;
    ParseGeoSystem(nullptr, {"UTM", "Z31"}, north);
    const V southern = GeocentricToGeo(&env.registry, north, GeoToGeocentric(nullptr, gd, V(-10, 3, 0)));
    EXPECT_EQ(env.TakeLog(), "CONTENT: Geodetic to UTM Hemisphere Error\r\n");
    EXPECT_GT(southern.x, 8000000) << "the southern false northing";
}

TEST(GeoSystemTest, OffsetsStepEastAndNorth) {
    GeoSystemSpec gd;
    ParseGeoSystem(nullptr, {"GD"}, gd);
    GeoSystemSpec lonFirst;
    ParseGeoSystem(nullptr, {"GD", "WE", "longitude_first"}, lonFirst);
    GeoSystemSpec gc;
    ParseGeoSystem(nullptr, {"GC"}, gc);
    GeoSystemSpec utm;
    ParseGeoSystem(nullptr, {"UTM", "Z1"}, utm);
    EXPECT_EQ(AddGeoOffset(nullptr, gd, V(10, 20, 0), V(1, 2, 5)), V(12, 21, 5));
    EXPECT_EQ(AddGeoOffset(nullptr, lonFirst, V(20, 10, 0), V(1, 2, 5)), V(21, 12, 5));
    EXPECT_EQ(AddGeoOffset(nullptr, utm, V(100, 200, 0), V(1, 2, 5)), V(102, 201, 5));
    EXPECT_EQ(AddGeoOffset(nullptr, gc, V(100, 200, 0), V(1, 2, 5)), V(101, 202, 5));
}

} // namespace
