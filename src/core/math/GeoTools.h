/*
 * Declares a converter that holds an ellipsoid and a projection as plain doubles and answers
 * through reference parameters plus an error set. The setters fill that state first, and the const
 * conversions then read it. The two UTM conversions are not const, so they need an object they may
 * change. The static functions need no object: they turn words into codes and flags, and ellipsoid
 * codes into axis figures.
 */
#pragma once

#include <string>

namespace core {

// One ellipsoid and one transverse Mercator projection, with the conversions between geodetic, geocentric,
// transverse Mercator and UTM coordinates. Angles are radians and lengths metres. Every operation answers a
// set of the error bits below (0 on success). Callers make a fresh object per conversion.
class GeoTools {
public:
    // Each value is a separate bit, so one answer can report several faults: a bad latitude and
    // longitude together give 0x1 | 0x2 = 0x3. Test single causes with &, because == misses
    // combined answers. LongitudeWarning shares the set, so a plain non-zero test catches it too.
    enum Error : unsigned {
        LatitudeError = 0x1,
        LongitudeError = 0x2,
        SemiMajorAxisError = 0x4,
        FlatteningError = 0x8,
        EastingError = 0x10,
        NorthingError = 0x20,
        ZoneError = 0x40,
        HemisphereError = 0x80,
        ZoneOverrideError = 0x100,
        LongitudeWarning = 0x200,
        OriginLatitudeError = 0x400,
        CentralMeridianError = 0x800,
        ScaleFactorError = 0x1000,
    };

    // The ellipsoid codes a geoSystem names, in table order; an unknown code answers kEllipsoidCount.
    static constexpr int kEllipsoidCount = 23;
    // The last valid code: codes run from 0 to 22, and 23 marks an unknown one.
    static constexpr int kWgs84 = 22;

    GeoTools() = default;
    virtual ~GeoTools() = default;

    static double GetSemiMinorAxis(int ellipsoid);
    static double GetSemiMajorAxis(int ellipsoid);
    static double GetInverseFlattening(int ellipsoid);

    unsigned SetEllipsoidParameters(double a, double f);
    unsigned SetEllipsoid(int ellipsoid);
    unsigned SetUtmZoneOverride(int zone);

    unsigned GeodeticToGeocentric(double latitude, double longitude, double height, double& x, double& y,
                                  double& z) const;
    unsigned GeocentricToGeodetic(double x, double y, double z, double& latitude, double& longitude,
                                  double& height) const;

    // All five arguments are doubles, so the compiler accepts them in any order. Easting comes
    // before northing here, while the fields below are declared the other way round.
    unsigned SetTransverseMercatorParameters(double originLatitude, double centralMeridian, double falseEasting,
                                             double falseNorthing, double scaleFactor);
    unsigned SetUtmProjection(double a, double f, double originLatitude, double centralMeridian,
                              double falseEasting, double falseNorthing, double scaleFactor);
    unsigned GeodeticToTransverseMercator(double latitude, double longitude, double& easting,
                                          double& northing) const;
    unsigned TransverseMercatorToGeodetic(double easting, double northing, double& latitude,
                                          double& longitude) const;

    unsigned GeodeticToUtm(double latitude, double longitude, int& zone, char& hemisphere, double& easting,
                           double& northing);
    unsigned UtmToGeodetic(int zone, char hemisphere, double easting, double northing, double& latitude,
                           double& longitude);

    // Whole-string tests of the geoSystem words.
    static int FrameFromString(const std::string& text);
    static int EllipsoidFromString(const std::string& text);
    static int ZoneFromString(const std::string& text);
    static bool ParseEllipsoid(const std::string& text, int& ellipsoid);
    static bool ParseLatitudeOrder(const std::string& text, bool& latitudeFirst);
    static bool ParseNorthingOrder(const std::string& text, bool& northingFirst);
    static bool ParseHemisphere(const std::string& text, char& hemisphere);
    static bool ParseGeoid(const std::string& text);

    double GetA() const { return m_a; }
    double GetF() const { return m_f; }

private:
    double MeridianArc(double latitude) const;

    // The defaults describe WGS84 and depend on each other: m_e2 is f * (2 - f), and m_ep2 is m_e2
    // / (1 - m_e2). Changing m_a or m_f alone would leave the derived values describing another
    // ellipsoid.
    double m_a = 6378137.0;
    double m_f = 1 / 298.257223563;
    double m_e2 = 0.00669437999014138;
    double m_ep2 = 0.006739496756586903;
    int m_utmZoneOverride = 0;
    double m_originLatitude = 0;
    double m_centralMeridian = 0;
    double m_falseNorthing = 0;
    double m_falseEasting = 0;
    double m_scaleFactor = 1.0;
    // These five also belong to the default ellipsoid. As a check, m_ap times pi / 2 is about
    // 10,001,965.7 m, the WGS84 distance from equator to pole.
    double m_ap = 6367449.1458008;
    double m_bp = 16038.508696861;
    double m_cp = 16.832613334334;
    double m_dp = 0.021984404273757;
    double m_ep = 3.1148371319283e-5;
    double m_deltaEasting = 40000000.0;
    double m_deltaNorthing = 40000000.0;
};

} // namespace core
