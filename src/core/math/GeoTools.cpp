/*
 * Converts positions between latitude and longitude, earth-centred x, y, z, and transverse
 * Mercator or UTM eastings and northings, with angles in radians. The ellipsoid setters supply the
 * axis and eccentricities the conversions read; SetTransverseMercatorParameters derives the
 * meridian-arc coefficients from them, so it has to run again after the ellipsoid changes. The UTM
 * conversions do this themselves and thereby overwrite the projection shared with the plain
 * transverse Mercator calls. Problems come back as error bits joined with OR, and the string
 * functions turn geoSystem words into the values used here.
 */
#include "core/math/GeoTools.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <string_view>

namespace core {

namespace {

constexpr double kGeoPi = std::numbers::pi;
constexpr double kGeoHalfPi = kGeoPi / 2;
constexpr double kGeoTwoPi = 2 * kGeoPi;
// 89.99 degrees: the transverse Mercator series is not used closer to the poles.
constexpr double kGeoMaxTmLatitude = 1.570621793869697;
// Both limits reach half a degree beyond the nominal UTM range of 80 degrees south to 84 north.
constexpr double kGeoMinUtmLatitude = -1.4049900478554351; // -80.5 degrees
constexpr double kGeoMaxUtmLatitude = 1.4748032179352084;  // 84.5 degrees
constexpr double kGeoCos67p5 = 0.3826834323650898;

// One reference ellipsoid: its code, its semi-major axis in metres and the reciprocal of its
// flattening.
struct GeoEllipsoidRow {
    std::string_view code;
    double a;
    double inverseF;
};

// A row's position is its ellipsoid index, which EllipsoidFromString returns and kWgs84 refers to,
// so rows cannot be reordered on their own.
constexpr std::array<GeoEllipsoidRow, GeoTools::kEllipsoidCount> kGeoEllipsoids = {{
    {"AA", 6377563.396, 299.3249646},   {"AM", 6377340.189, 299.3249646},  {"AN", 6378160.0, 298.25},
    {"BN", 6377483.865, 299.1528128},   {"BR", 6377397.155, 299.1528128},  {"CC", 6378206.4, 294.9786982},
    {"CD", 6378249.145, 293.465},       {"EA", 6377276.345, 300.8017},     {"EB", 6377298.556, 300.8017},
    {"EC", 6377301.243, 300.8017},      {"ED", 6377295.664, 300.8017},     {"EE", 6377304.063, 300.8017},
    {"EF", 6377309.613, 300.8017},      {"FA", 6378155.0, 298.3},          {"HE", 6378200.0, 298.3},
    {"HO", 6378270.0, 297.0},           {"ID", 6378160.0, 298.247},        {"IN", 6378388.0, 297.0},
    {"KA", 6378245.0, 298.3},           {"RF", 6378137.0, 298.257222101}, {"SA", 6378160.0, 298.25},
    {"WD", 6378135.0, 298.26},          {"WE", 6378137.0, 298.257223563},
}};

// An index outside the table selects the kWgs84 row, so the lookup cannot fail.
const GeoEllipsoidRow& GeoEllipsoidAt(int index) {
    return kGeoEllipsoids[index >= 0 && index < GeoTools::kEllipsoidCount ? index : GeoTools::kWgs84];
}

// 1, x, x², … x^N, each the one before times x, as the series terms take them.
template <size_t N> std::array<double, N + 1> GeoPowers(double x) {
    std::array<double, N + 1> powers;
    powers[0] = 1;
    for (size_t i = 1; i <= N; ++i)
        powers[i] = powers[i - 1] * x;
    return powers;
}

// An order word of a geoSystem: true when it is one of the two, with `first` set by which.
bool GeoParseOrder(const std::string& text, std::string_view firstWord, std::string_view secondWord,
                   bool& first) {
    // An unknown word leaves `first` as it was, so a default set by the caller survives.
    if (text != firstWord && text != secondWord)
        return false;
    first = text == firstWord;
    return true;
}

// The central meridian of a UTM zone, in radians.
double GeoUtmCentralMeridian(int zone) {
    // Zone 31 gives 3 degrees and zone 1 gives 183. Zones below 31 land between 183 and 357, which
    // SetTransverseMercatorParameters later brings down by a full turn, making zone 1 -177.
    const double degrees = zone >= 31 ? 6.0 * zone - 183.0 : 6.0 * zone + 177.0;
    return degrees * kGeoPi / 180.0;
}

} // namespace

double GeoTools::GetSemiMajorAxis(int ellipsoid) {
    return GeoEllipsoidAt(ellipsoid).a;
}

double GeoTools::GetInverseFlattening(int ellipsoid) {
    return GeoEllipsoidAt(ellipsoid).inverseF;
}

double GeoTools::GetSemiMinorAxis(int ellipsoid) {
    const GeoEllipsoidRow& row = GeoEllipsoidAt(ellipsoid);
    // The flattening is (a - b) / a, hence b = a * (1 - f).
    return row.a * (1.0 - 1.0 / row.inverseF);
}

unsigned GeoTools::SetEllipsoidParameters(double a, double f) {
    unsigned error = 0;
    const double inverseF = 1.0 / f;
    // Written as a negated range so that NaN fails too. A flattening of 0 has an infinite
    // reciprocal and is refused, so a perfect sphere cannot be set.
    if (!(inverseF >= 250 && inverseF <= 350))
        error |= FlatteningError;
    if (!(a > 0))
        error |= SemiMajorAxisError;
    // Both values are checked before either is stored, so a failed call keeps the previous
    // ellipsoid and reports both problems at once.
    if (error)
        return error;
    m_a = a;
    m_f = f;
    // The squared first eccentricity, then the second, which equals e2 / (1 - e2). The
    // meridian-arc coefficients are not refreshed here.
    m_e2 = 2 * f - f * f;
    m_ep2 = 1 / (1 - m_e2) - 1;
    return 0;
}

unsigned GeoTools::SetEllipsoid(int ellipsoid) {
    const GeoEllipsoidRow& row = GeoEllipsoidAt(ellipsoid);
    return SetEllipsoidParameters(row.a, 1.0 / row.inverseF);
}

unsigned GeoTools::SetUtmZoneOverride(int zone) {
    // A refused zone keeps the earlier override. Zero or a negative zone switches the override
    // off.
    if (zone > 60)
        return ZoneOverrideError;
    m_utmZoneOverride = zone < 0 ? 0 : zone;
    return 0;
}

unsigned GeoTools::GeodeticToGeocentric(double latitude, double longitude, double height, double& x, double& y,
                                        double& z) const {
    // The sine and cosine of an infinite or NaN longitude would be NaN and spoil x and y.
    if (!std::isfinite(longitude))
        longitude = 0;
    // fmax also turns a NaN latitude into the south pole rather than spreading it.
    latitude = std::fmin(std::fmax(latitude, -kGeoHalfPi), kGeoHalfPi);
    // fmod instead of repeated steps, so a huge longitude cannot spin.
    if (longitude < -kGeoPi)
        longitude += kGeoTwoPi * std::ceil((-kGeoPi - longitude) / kGeoTwoPi);
    else if (longitude > kGeoTwoPi)
        longitude -= kGeoTwoPi * std::ceil((longitude - kGeoTwoPi) / kGeoTwoPi);
    // The steps above leave at most a full turn; this one brings 270 degrees to -90.
    if (longitude > kGeoPi)
        longitude -= kGeoTwoPi;
    const double sinLat = std::sin(latitude);
    const double cosLat = std::cos(latitude);
    // The distance along the surface normal from the ellipsoid to the polar axis. The normal
    // misses the centre except at the equator and the poles, which is why z below scales it by 1 -
    // e2 and x and y do not.
    const double n = m_a / std::sqrt(1 - m_e2 * sinLat * sinLat);
    x = (n + height) * cosLat * std::cos(longitude);
    y = (n + height) * cosLat * std::sin(longitude);
    z = (n * (1 - m_e2) + height) * sinLat;
    return 0;
}

// Uses Bowring's closed formula with a single correction instead of iterating: a first estimate of
// the reduced latitude, B0, gives the sine and cosine of the geodetic latitude, and the height
// follows from those.
unsigned GeoTools::GeocentricToGeodetic(double x, double y, double z, double& latitude, double& longitude,
                                        double& height) const {
    const double b = m_a * (1 - m_f);
    bool onAxis = false;
    if (x != 0) {
        longitude = std::atan2(y, x);
    } else if (y > 0) {
        longitude = kGeoHalfPi;
    } else if (y < 0) {
        longitude = -kGeoHalfPi;
    } else {
        // Longitude has no meaning on the polar axis, so it is set to 0 and the latitude to the
        // exact pole.
        onAxis = true;
        longitude = 0;
        if (z > 0) {
            latitude = kGeoHalfPi;
        } else if (z < 0) {
            latitude = -kGeoHalfPi;
        } else {
            // At the centre s0 would be 0 and the divisions below would give NaN. The point is
            // reported as lying the semi-minor axis b below the north pole.
            latitude = kGeoHalfPi;
            height = -b;
            return 0;
        }
    }
    const double w = std::sqrt(x * x + y * y);
    const double t0 = 1.0026 * z;
    const double s0 = std::sqrt(t0 * t0 + w * w);
    const double sinB0 = t0 / s0;
    const double cosB0 = w / s0;
    const double t1 = z + b * m_ep2 * sinB0 * sinB0 * sinB0;
    const double s = w - m_a * m_e2 * cosB0 * cosB0 * cosB0;
    const double s1 = std::sqrt(t1 * t1 + s * s);
    const double sinPhi = t1 / s1;
    const double cosPhi = s / s1;
    const double rn = m_a / std::sqrt(1 - m_e2 * sinPhi * sinPhi);
    // The height is taken from whichever coordinate has the larger divisor: w / cosPhi up to 67.5
    // degrees from the equator, z / sinPhi nearer the poles, where cosPhi approaches 0.
    if (cosPhi >= kGeoCos67p5)
        height = w / cosPhi - rn;
    else if (cosPhi <= -kGeoCos67p5)
        height = w / -cosPhi - rn;
    else
        height = z / sinPhi + rn * (m_e2 - 1);
    // On the axis cosPhi is 0, so the pole chosen above is kept.
    if (!onAxis)
        latitude = std::atan(sinPhi / cosPhi);
    return 0;
}

// The distance along the meridian from the equator to the latitude, negative in the south. It
// reads coefficients that SetTransverseMercatorParameters must have filled in for the current
// ellipsoid.
double GeoTools::MeridianArc(double latitude) const {
    return m_ap * latitude - m_bp * std::sin(2 * latitude) + m_cp * std::sin(4 * latitude) -
           m_dp * std::sin(6 * latitude) + m_ep * std::sin(8 * latitude);
}

unsigned GeoTools::SetTransverseMercatorParameters(double originLatitude, double centralMeridian,
                                                   double falseEasting, double falseNorthing,
                                                   double scaleFactor) {
    unsigned error = 0;
    if (!(originLatitude >= -kGeoHalfPi && originLatitude <= kGeoHalfPi))
        error |= OriginLatitudeError;
    if (!(centralMeridian >= -kGeoPi && centralMeridian <= kGeoTwoPi))
        error |= CentralMeridianError;
    if (!(scaleFactor >= 0.3 && scaleFactor <= 3.0))
        error |= ScaleFactorError;
    if (error)
        return error;
    // The two conversions below read these members, so a neutral projection has to be in place
    // while the limits are measured. The requested values are stored afterwards.
    m_originLatitude = 0;
    m_centralMeridian = 0;
    m_falseNorthing = 0;
    m_falseEasting = 0;
    m_scaleFactor = 1;
    const double b = m_a * (1 - m_f);
    // The third flattening, whose powers drive the meridian-arc series; it is small, so the terms
    // shrink quickly.
    const double n = (m_a - b) / (m_a + b);
    const double n2 = n * n;
    const double n3 = n2 * n;
    const double n4 = n3 * n;
    const double n5 = n4 * n;
    m_ap = m_a * (1 - n + 5.0 / 4.0 * (n2 - n3) + 81.0 / 64.0 * (n4 - n5));
    m_bp = 3.0 * m_a / 2.0 * (n - n2 + 7.0 / 8.0 * (n3 - n4) + 55.0 / 64.0 * n5);
    m_cp = 15.0 * m_a / 16.0 * (n2 - n3 + 3.0 / 4.0 * (n4 - n5));
    m_dp = 35.0 * m_a / 48.0 * (n3 - n4 + 11.0 / 16.0 * n5);
    m_ep = 315.0 * m_a / 512.0 * (n4 - n5);
    // The first call measures the northing limit close to the pole, a quarter turn from the
    // meridian. The second replaces the easting limit with the one on the equator and throws its
    // northing away. TransverseMercatorToGeodetic uses both as its accepted range.
    GeodeticToTransverseMercator(kGeoMaxTmLatitude, kGeoHalfPi, m_deltaEasting, m_deltaNorthing);
    double unusedNorthing = 0;
    GeodeticToTransverseMercator(0, kGeoHalfPi, m_deltaEasting, unusedNorthing);
    m_originLatitude = originLatitude;
    // Meridians may be given from -180 to 360 degrees; 183 is stored as -177.
    m_centralMeridian = centralMeridian > kGeoPi ? centralMeridian - kGeoTwoPi : centralMeridian;
    m_falseNorthing = falseNorthing;
    m_falseEasting = falseEasting;
    m_scaleFactor = scaleFactor;
    return 0;
}

unsigned GeoTools::SetUtmProjection(double a, double f, double originLatitude, double centralMeridian,
                                    double falseEasting, double falseNorthing, double scaleFactor) {
    // The second setter runs even if the first fails, then with the previous ellipsoid. The two
    // succeed or fail separately, so an error does not mean that nothing changed.
    unsigned error = SetEllipsoidParameters(a, f);
    error |= SetTransverseMercatorParameters(originLatitude, centralMeridian, falseEasting, falseNorthing,
                                             scaleFactor);
    return error;
}

// On a latitude or longitude error the outputs stay untouched. LongitudeWarning is different: the
// results are still written, and the bit is returned with them.
unsigned GeoTools::GeodeticToTransverseMercator(double latitude, double longitude, double& easting,
                                                double& northing) const {
    unsigned error = 0;
    if (!(latitude >= -kGeoMaxTmLatitude && latitude <= kGeoMaxTmLatitude))
        error |= LatitudeError;
    if (longitude > kGeoPi)
        longitude -= kGeoTwoPi;
    double centralMeridian = m_centralMeridian;
    // A point across the 180-degree line fails the first test, so both angles are retried in 0 to
    // 360. With the meridian at 177, longitude -179 becomes 181 and is 4 degrees away.
    if (!(longitude >= centralMeridian - kGeoHalfPi && longitude <= centralMeridian + kGeoHalfPi)) {
        if (longitude < 0)
            longitude += kGeoTwoPi;
        if (centralMeridian < 0)
            centralMeridian += kGeoTwoPi;
        if (!(longitude >= centralMeridian - kGeoHalfPi && longitude <= centralMeridian + kGeoHalfPi))
            error |= LongitudeError;
    }
    if (error)
        return error;
    double dLambda = longitude - centralMeridian;
    // The limit is 9 degrees from the central meridian; farther out the series loses accuracy.
    if (std::fabs(dLambda) > 0.15707963267948966)
        error |= LongitudeWarning;
    if (dLambda > kGeoPi)
        dLambda -= kGeoTwoPi;
    if (dLambda < -kGeoPi)
        dLambda += kGeoTwoPi;
    // Closer than about a millimetre at the equator counts as on the meridian, which makes the
    // easting exactly the false easting.
    if (std::fabs(dLambda) < 2.0e-10)
        dLambda = 0;

    const double s = std::sin(latitude);
    const double c = std::cos(latitude);
    const double c2 = c * c;
    const double c3 = c2 * c;
    const double c5 = c3 * c2;
    const double c7 = c5 * c2;
    const double t = std::tan(latitude);
    // The powers are of the squared tangent, so t2, t4 and t6 are tan to the 2nd, 4th and 6th.
    const auto [t0, t2, t4, t6] = GeoPowers<3>(t * t);
    // Here the digits count powers of eta itself: eta is ep2 * cos², and eta2 is its square.
    const auto [eta0, eta, eta2, eta3, eta4] = GeoPowers<4>(m_ep2 * c2);
    const double nu = m_a / std::sqrt(1 - m_e2 * s * s);
    const double k0 = m_scaleFactor;
    const auto [d0, d1, d2, d3, d4, d5, d6, d7, d8] = GeoPowers<8>(dLambda);

    // Starts from the scaled arc between the origin latitude and the point, then adds even powers
    // of dLambda, so points equally far east and west share a northing.
    northing = m_falseNorthing + k0 * (MeridianArc(latitude) - MeridianArc(m_originLatitude)) +
               d2 * nu * s * c * k0 / 2 + d4 * nu * s * c3 * k0 * (5 - t2 + 9 * eta + 4 * eta2) / 24 +
               d6 * nu * s * c5 * k0 *
                   (61 - 58 * t2 + t4 + 270 * eta - 330 * t2 * eta + 445 * eta2 + 324 * eta3 -
                    680 * t2 * eta2 + 88 * eta4 - 600 * t2 * eta3 - 192 * t2 * eta4) /
                   720 +
               d8 * nu * s * c7 * k0 * (1385 - 3111 * t2 + 543 * t4 - t6) / 40320;
    // Odd powers of dLambda give the easting its sign: west of the meridian it falls below the
    // false easting.
    easting = m_falseEasting + dLambda * nu * c * k0 + d3 * nu * c3 * k0 * (1 - t2 + eta) / 6 +
              d5 * nu * c5 * k0 *
                  (5 - 18 * t2 + t4 + 14 * eta - 58 * t2 * eta + 13 * eta2 + 4 * eta3 - 64 * t2 * eta2 -
                   24 * t2 * eta3) /
                  120 +
              d7 * nu * c7 * k0 * (61 - 479 * t2 + 179 * t4 - t6) / 5040;
    return error;
}

unsigned GeoTools::TransverseMercatorToGeodetic(double easting, double northing, double& latitude,
                                                double& longitude) const {
    unsigned error = 0;
    // The limits come from the last SetTransverseMercatorParameters call. Outside them the
    // function returns before writing the outputs.
    if (!(easting >= m_falseEasting - m_deltaEasting && easting <= m_falseEasting + m_deltaEasting))
        error |= EastingError;
    if (!(northing >= m_falseNorthing - m_deltaNorthing && northing <= m_falseNorthing + m_deltaNorthing))
        error |= NorthingError;
    if (error)
        return error;
    const double k0 = m_scaleFactor;
    // The radius of curvature along the meridian, which is also the rate at which MeridianArc
    // grows with latitude.
    const auto rho = [this](double x) {
        const double sx = std::sin(x);
        return m_a * (1 - m_e2) / std::pow(1 - m_e2 * sx * sx, 1.5);
    };
    // Finds the latitude on the central meridian whose arc length equals m. Newton steps divide
    // the arc still lacking by rho, and a fixed five of them keep the loop bounded.
    const double m = MeridianArc(m_originLatitude) + (northing - m_falseNorthing) / k0;
    double phi = m / rho(0);
    for (int i = 0; i < 5; ++i)
        phi += (m - MeridianArc(phi)) / rho(phi);

    const double r = rho(phi);
    const double s = std::sin(phi);
    const auto [nu0, nu, nu2, nu3, nu4, nu5, nu6, nu7] = GeoPowers<7>(m_a / std::sqrt(1 - m_e2 * s * s));
    const double c = std::cos(phi);
    const double t = std::tan(phi);
    const auto [t0, t2, t4, t6] = GeoPowers<3>(t * t);
    const auto [eta0, eta, eta2, eta3, eta4] = GeoPowers<4>(m_ep2 * c * c);
    double d = easting - m_falseEasting;
    // Within a tenth of a millimetre the point counts as on the central meridian, and the
    // longitude comes out as exactly that meridian.
    if (std::fabs(d) < 0.0001)
        d = 0;
    const auto [d0, d1, d2, d3, d4, d5, d6, d7, d8] = GeoPowers<8>(d);
    const auto [k00, k1, k2, k3, k4, k5, k6, k7, k8] = GeoPowers<8>(k0);

    // Corrects phi by even powers of d for the latitude; the longitude below takes the odd ones,
    // so its offset changes sign with the side of the meridian.
    latitude = phi - d2 * t / (2 * r * nu * k2) +
               d4 * t * (5 + 3 * t2 + eta - 4 * eta2 - 9 * t2 * eta) / (24 * r * nu3 * k4) -
               d6 * t *
                   (61 + 90 * t2 + 46 * eta + 45 * t4 - 252 * t2 * eta - 3 * eta2 + 100 * eta3 -
                    66 * t2 * eta2 - 90 * t4 * eta + 88 * eta4 + 225 * t4 * eta2 + 84 * t2 * eta3 -
                    192 * t2 * eta4) /
                   (720 * r * nu5 * k6) +
               d8 * t * (1385 + 3633 * t2 + 4095 * t4 + 1575 * t6) / (40320 * r * nu7 * k8);
    longitude = m_centralMeridian + d / (nu * c * k0) - d3 * (1 + 2 * t2 + eta) / (6 * nu3 * c * k3) +
                d5 *
                    (5 + 6 * eta + 28 * t2 - 3 * eta2 + 8 * t2 * eta + 24 * t4 - 4 * eta3 + 4 * t2 * eta2 +
                     24 * t2 * eta3) /
                    (120 * nu5 * c * k5) -
                d7 * (61 + 662 * t2 + 1320 * t4 + 720 * t6) / (5040 * nu7 * c * k7);
    // The outputs have been written by now, so an error from here on comes with changed values,
    // unlike the range errors at the top.
    if (std::fabs(latitude) > kGeoHalfPi)
        error |= NorthingError;
    if (longitude > kGeoPi) {
        longitude -= kGeoTwoPi;
        if (std::fabs(longitude) > kGeoPi)
            error |= EastingError;
    }
    return error;
}

// Picks the zone, then replaces the current projection with that zone's before converting, so a
// projection set earlier is lost.
unsigned GeoTools::GeodeticToUtm(double latitude, double longitude, int& zone, char& hemisphere, double& easting,
                                 double& northing) {
    unsigned error = 0;
    if (!(latitude >= kGeoMinUtmLatitude && latitude <= kGeoMaxUtmLatitude))
        error |= LatitudeError;
    if (!(longitude >= -kGeoPi && longitude <= kGeoTwoPi))
        error |= LongitudeError;
    if (error)
        return error;
    // The zone formula expects 0 to 360 degrees. The small excess keeps a boundary such as -6
    // degrees from rounding down into the zone to its west.
    if (longitude < 0)
        longitude += kGeoTwoPi + 1.0e-10;
    const int latitudeDegrees = static_cast<int>(latitude * 180.0 / kGeoPi);
    const int longitudeDegrees = static_cast<int>(longitude * 180.0 / kGeoPi);
    // Longitude 10 gives 32.67, so zone 32; longitude 350, which is -10, gives 29.33, so zone 29.
    int naturalZone = longitude < kGeoPi ? static_cast<int>(longitude * 180.0 / kGeoPi / 6 + 31)
                                         : static_cast<int>(longitude * 180.0 / kGeoPi / 6 - 29);
    // Just short of 180 degrees the sum can round up to 61, which wraps round to zone 1.
    if (naturalZone > 60)
        naturalZone = 1;
    // The exception for south-west Norway: zone 32 reaches west to 3 degrees, so 60 north, 5 east
    // moves from zone 31 to 32. Whole degrees are compared, so 63 covers everything below 64.
    if (latitudeDegrees >= 56 && latitudeDegrees <= 63) {
        if (longitudeDegrees >= 0 && longitudeDegrees <= 2)
            naturalZone = 31;
        else if (longitudeDegrees >= 3 && longitudeDegrees <= 11)
            naturalZone = 32;
    }
    // The exception for Svalbard, from 72 degrees north: zones 32, 34 and 36 are not used between
    // 0 and 42 east, and their area goes to the odd zones. At 78 north, 10 east becomes zone 33.
    if (latitudeDegrees > 71) {
        if (longitudeDegrees >= 0 && longitudeDegrees <= 8)
            naturalZone = 31;
        else if (longitudeDegrees >= 9 && longitudeDegrees <= 20)
            naturalZone = 33;
        else if (longitudeDegrees >= 21 && longitudeDegrees <= 32)
            naturalZone = 35;
        else if (longitudeDegrees >= 33 && longitudeDegrees <= 41)
            naturalZone = 37;
    }
    int chosen = naturalZone;
    // An override may move the point by one zone at most, with 60 and 1 counted as neighbours. A
    // larger step returns before the outputs or the projection change.
    if (m_utmZoneOverride) {
        if (naturalZone == 1 && m_utmZoneOverride == 60)
            chosen = 60;
        else if (naturalZone == 60 && m_utmZoneOverride == 1)
            chosen = 1;
        else if (std::abs(naturalZone - m_utmZoneOverride) > 1)
            return ZoneOverrideError;
        else
            chosen = m_utmZoneOverride;
    }
    // Southern northings are counted from ten million at the equator downwards, which keeps them
    // positive.
    const double falseNorthing = latitude < 0 ? 10000000.0 : 0.0;
    zone = chosen;
    hemisphere = latitude < 0 ? 'S' : 'N';
    SetTransverseMercatorParameters(0, GeoUtmCentralMeridian(chosen), 500000, falseNorthing, 0.9996);
    GeodeticToTransverseMercator(latitude, longitude, easting, northing);
    // The coordinates stay written when these checks fail, so the caller has to look at the
    // returned bits.
    if (!(easting >= 100000 && easting <= 900000))
        error |= EastingError;
    if (!(northing >= 0 && northing <= 10000000))
        error |= NorthingError;
    return error;
}

unsigned GeoTools::UtmToGeodetic(int zone, char hemisphere, double easting, double northing, double& latitude,
                                 double& longitude) {
    unsigned error = 0;
    if (zone < 1 || zone > 60)
        error |= ZoneError;
    if (hemisphere != 'N' && hemisphere != 'S')
        error |= HemisphereError;
    if (!(easting >= 100000 && easting <= 900000))
        error |= EastingError;
    if (!(northing >= 0 && northing <= 10000000))
        error |= NorthingError;
    // Returning here leaves both the outputs and the current projection as they were.
    if (error)
        return error;
    const double falseNorthing = hemisphere == 'S' ? 10000000.0 : 0.0;
    // Passing the current axis and flattening back in keeps the ellipsoid while the projection is
    // rebuilt for the zone.
    SetUtmProjection(m_a, m_f, 0, GeoUtmCentralMeridian(zone), 500000, falseNorthing, 0.9996);
    const unsigned tmError = TransverseMercatorToGeodetic(easting, northing, latitude, longitude);
    if (tmError & EastingError)
        error |= EastingError;
    if (tmError & NorthingError)
        error |= NorthingError;
    // Tested only when the conversion succeeded, since otherwise the latitude may not have been
    // written. It is an output here, so the fault is reported against the northing.
    if (!tmError && !(latitude >= kGeoMinUtmLatitude && latitude <= kGeoMaxUtmLatitude))
        error |= NorthingError;
    return error;
}

// Either spelling of the first two frames is accepted, in capitals only. Other text gives 0, which
// is why the frames count from 1.
int GeoTools::FrameFromString(const std::string& text) {
    if (text == "GD" || text == "GDC")
        return 1;
    if (text == "GC" || text == "GCC")
        return 2;
    if (text == "UTM")
        return 3;
    return 0;
}

int GeoTools::EllipsoidFromString(const std::string& text) {
    for (int i = 0; i < kEllipsoidCount; ++i)
        if (text == kGeoEllipsoids[i].code)
            return i;
    // One past the last row means unknown: ParseEllipsoid turns it into a failure, while the axis
    // lookups treat it as kWgs84.
    return kEllipsoidCount;
}

// Takes Z and one or two digits, so "Z7" and "Z07" both give 7. Numbers up to 99 pass; the zone
// range is enforced in UtmToGeodetic. "Z0" gives the same 0 as unreadable text.
int GeoTools::ZoneFromString(const std::string& text) {
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    if (text.size() < 2 || text.size() > 3 || text[0] != 'Z')
        return 0;
    int zone = 0;
    for (size_t i = 1; i < text.size(); ++i) {
        if (!isDigit(text[i]))
            return 0;
        zone = zone * 10 + (text[i] - '0');
    }
    return zone;
}

// The output is written only on success, so an unknown code keeps the caller's ellipsoid.
bool GeoTools::ParseEllipsoid(const std::string& text, int& ellipsoid) {
    const int index = EllipsoidFromString(text);
    if (index >= kEllipsoidCount)
        return false;
    ellipsoid = index;
    return true;
}

bool GeoTools::ParseLatitudeOrder(const std::string& text, bool& latitudeFirst) {
    return GeoParseOrder(text, "latitude_first", "longitude_first", latitudeFirst);
}

bool GeoTools::ParseNorthingOrder(const std::string& text, bool& northingFirst) {
    return GeoParseOrder(text, "northing_first", "easting_first", northingFirst);
}

// Lower case is refused, which matches the two letters UtmToGeodetic accepts.
bool GeoTools::ParseHemisphere(const std::string& text, char& hemisphere) {
    if (text == "N" || text == "S") {
        hemisphere = text[0];
        return true;
    }
    return false;
}

// Only reports whether the word is recognised; nothing is stored, and no height is adjusted for
// it.
bool GeoTools::ParseGeoid(const std::string& text) {
    return text == "WGS84";
}

} // namespace core
