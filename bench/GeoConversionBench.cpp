// Geo conversions per point, beside the floor: the closed-form geodetic-to-geocentric formula written out
// with the same ellipsoid, without the frame parsing and dispatch around it.
#include "core/math/Vec3.h"
#include "nodes/geo/GeoSystem.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

using namespace core;

namespace {

// The benchmarks call this ahead of their loops, so parsing the words stays out of the timed work.
GeoSystemSpec Spec(std::vector<std::string> words) {
    GeoSystemSpec spec;
    ParseGeoSystem(nullptr, words, spec);
    return spec;
}

void BM_GeodeticToGeocentric(benchmark::State& state) {
    const GeoSystemSpec spec = Spec({"GD", "WE"});
    double latitude = 10;
    for (auto _ : state) {
        // Steps through latitudes so that no two neighbouring iterations convert the same point:
        // from 10 up to just past 80, then back to -80 and up again.
        latitude = latitude > 80 ? -80 : latitude + 0.001;
        benchmark::DoNotOptimize(GeoToGeocentric(nullptr, spec, Vec3<double>(latitude, 20, 100)));
    }
}
BENCHMARK(BM_GeodeticToGeocentric);

void BM_UtmToGeocentric(benchmark::State& state) {
    const GeoSystemSpec spec = Spec({"UTM", "Z32"});
    double northing = 4000000;
    for (auto _ : state) {
        northing = northing > 6000000 ? 4000000 : northing + 1;
        benchmark::DoNotOptimize(GeoToGeocentric(nullptr, spec, Vec3<double>(northing, 500000, 100)));
    }
}
BENCHMARK(BM_UtmToGeocentric);

void BM_GeocentricToGeodetic(benchmark::State& state) {
    const GeoSystemSpec spec = Spec({"GD", "WE"});
    double x = 4000000;
    for (auto _ : state) {
        // As x goes from 4000000 to 5000000 the point's distance from the centre grows from about
        // 6.10e6 to 6.80e6, so it passes from below the ellipsoid to above it.
        x = x > 5000000 ? 4000000 : x + 1;
        benchmark::DoNotOptimize(GeocentricToGeo(nullptr, spec, Vec3<double>(x, 3000000, 3500000)));
    }
}
BENCHMARK(BM_GeocentricToGeodetic);

void BM_GeodeticFormulaFloor(benchmark::State& state) {
    constexpr double a = 6378137.0;
    constexpr double f = 1 / 298.257223563;
    constexpr double e2 = f * (2 - f);
    constexpr double toRadians = std::numbers::pi / 180.0;
    double latitude = 10;
    for (auto _ : state) {
        // The same sweep, longitude and height as BM_GeodeticToGeocentric, so the two times can be
        // set side by side.
        latitude = latitude > 80 ? -80 : latitude + 0.001;
        const double phi = latitude * toRadians;
        const double lambda = 20 * toRadians;
        // Radius of curvature in the prime vertical: a at the equator, where sin(phi) is 0, and
        // about 6399594 near the poles.
        const double n = a / std::sqrt(1 - e2 * std::sin(phi) * std::sin(phi));
        // 100 is the height above the ellipsoid; the factor 1 - e2 on the z term accounts for the
        // flattening.
        Vec3<double> out((n + 100) * std::cos(phi) * std::cos(lambda), (n + 100) * std::cos(phi) * std::sin(lambda),
                         (n * (1 - e2) + 100) * std::sin(phi));
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_GeodeticFormulaFloor);

} // namespace
