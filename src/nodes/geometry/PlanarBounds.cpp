#include "nodes/geometry/PlanarBounds.h"

#include "core/math/Angles.h"

#include <algorithm>
#include <cmath>

namespace core {

namespace {

constexpr float kThreeHalfPi = 4.712389f;
constexpr float kFiveHalfPi = 7.853982f;
constexpr float kThreePi = 9.424778f;
constexpr float kSevenHalfPi = 10.995575f;

bool Crosses(float s, float e, float first, float second) {
    return (s < first && e > first) || (s < second && e > second);
}

} // namespace

void ArcBounds(float radius, float startAngle, float endAngle, bool withCentre, Vec3<float>& size,
               Vec3<float>& center) {
    float s = startAngle;
    float e = endAngle;
    if (s >= e)
        e = e + kTwoPi;
    // The crossing tests below cover the turn from 0 and the one after it; an arc that
    // starts elsewhere is moved into the first turn with its sweep kept, so that no axis
    // it crosses is missed.
    if (!(s >= 0 && s < kTwoPi)) {
        double sweep = double(endAngle) - double(startAngle);
        if (sweep <= 0)
            sweep += double(kTwoPi);
        double start = std::fmod(double(startAngle), double(kTwoPi));
        if (start < 0)
            start += double(kTwoPi);
        s = float(start);
        e = float(start + sweep);
    }
    const bool fullTurn = e - s >= kTwoPi;
    const float x0 = radius * std::cos(s), y0 = radius * std::sin(s);
    const float x1 = radius * std::cos(e), y1 = radius * std::sin(e);
    float maxX = std::max(x0, x1), maxY = std::max(y0, y1);
    float minX = std::min(x0, x1), minY = std::min(y0, y1);
    if (withCentre) {
        maxX = std::max(maxX, 0.0f);
        maxY = std::max(maxY, 0.0f);
        minX = std::min(minX, 0.0f);
        minY = std::min(minY, 0.0f);
    }
    if (fullTurn || Crosses(s, e, 0.0f, kTwoPi))
        maxX = radius;
    if (fullTurn || Crosses(s, e, kHalfPi, kFiveHalfPi))
        maxY = radius;
    if (fullTurn || Crosses(s, e, kPi, kThreePi))
        minX = -radius;
    if (fullTurn || Crosses(s, e, kThreeHalfPi, kSevenHalfPi))
        minY = -radius;
    size = Vec3<float>(maxX - minX, maxY - minY, 0);
    center = Vec3<float>(minX + (maxX - minX) * 0.5f, minY + (maxY - minY) * 0.5f, 0);
}

void PointListBounds(const std::vector<Vec2<float>>& points, Vec3<float>& size, Vec3<float>& center) {
    size = center = Vec3<float>();
    if (points.empty())
        return;
    Vec2<float> low = points.front(), high = points.front();
    for (const Vec2<float>& p : points) {
        low.x = std::min(low.x, p.x);
        low.y = std::min(low.y, p.y);
        high.x = std::max(high.x, p.x);
        high.y = std::max(high.y, p.y);
    }
    size = Vec3<float>(high.x - low.x, high.y - low.y, 0);
    center = Vec3<float>(low.x + size.x * 0.5f, low.y + size.y * 0.5f, 0);
}

} // namespace core
