#include "render/caches/BackgroundSphere.h"

#include <algorithm>
#include <cmath>

#include "core/math/Angles.h"
#include "core/math/ColorHSV.h"

namespace core {

namespace {

constexpr int kSegments = 12;
// Valid angles never need more than one blended ring between two given rings; the bound keeps infinite
// or huge angles from a scene file from building rings without end.
constexpr int kMaxBlendRingsPerStep = 4;

} // namespace

Color3<float> BackgroundSphere::BlendHSV(const Color3<float>& from, const Color3<float>& to, float u) {
    float rgbA[3] = {from.r, from.g, from.b};
    float rgbB[3] = {to.r, to.g, to.b};
    float a[3];
    float b[3];
    RGBToHSV(rgbA, a);
    RGBToHSV(rgbB, b);
    float hsv[3];
    InterpolateHSV(hsv, a, b, u);
    float rgb[3];
    HSVToRGB(hsv, rgb);
    return {rgb[0], rgb[1], rgb[2]};
}

BackgroundSphere::Rings BackgroundSphere::MakeRings(const std::vector<float>& angles,
                                                    const std::vector<Color3<float>>& colors, bool sky) {
    Rings rings;
    if (colors.empty())
        return rings;
    rings.colors.push_back(colors[0]);
    Color3<float> current = colors[0];
    float previous = 0;
    size_t n = std::min(colors.size() - 1, angles.size());
    for (size_t i = 1; i <= n; ++i) {
        float target = angles[i - 1];
        for (int blended = 0; target - previous > kHalfPi && blended < kMaxBlendRingsPerStep; ++blended) {
            rings.angles.push_back(previous + kHalfPi);
            current = BlendHSV(current, colors[i], kHalfPi / (target - previous));
            rings.colors.push_back(current);
            previous += kHalfPi;
        }
        rings.angles.push_back(target);
        rings.colors.push_back(colors[i]);
        current = colors[i];
        previous = target;
    }
    if (sky && (n == 0 || previous < kPi)) {
        rings.angles.push_back(kPi);
        rings.colors.push_back(current);
    } else if (!sky && n == 0) {
        rings.angles.push_back(kHalfPi);
        rings.colors.push_back(colors[0]);
    }
    return rings;
}

void BackgroundSphere::_Clear() {
    vertices.clear();
    colors.clear();
    ringCount = 0;
}

void BackgroundSphere::_AddVertex(const Vec3<float>& position, const Color3<float>& color, float alpha) {
    vertices.push_back(position);
    colors.emplace_back(color.r, color.g, color.b, alpha);
}

// One ring of 13 vertices (the last repeats the first); xSign -1 gives the P- form, +1 the P+ form.
void BackgroundSphere::_AddRing(float angle, float radius, float heightSign, float xSign,
                                const Color3<float>& color, float alpha) {
    float y = heightSign * std::cos(angle) * radius;
    float rho = std::sin(angle) * radius;
    for (int k = 0; k <= kSegments; ++k) {
        float phi = static_cast<float>(k) * kTwoPi / kSegments;
        _AddVertex({xSign * std::sin(phi) * rho, y, std::cos(phi) * rho}, color, alpha);
    }
}

void BackgroundSphere::BuildSky(const std::vector<float>& angles, const std::vector<Color3<float>>& skyColors,
                                float alpha, float radius) {
    _Clear();
    Rings rings = MakeRings(angles, skyColors, true);
    const std::vector<float>& theta = rings.angles;
    const std::vector<Color3<float>>& k = rings.colors;
    if (theta.empty())
        return;
    size_t count = theta.size();
    _AddVertex({0, radius, 0}, k[0], alpha);
    _AddRing(theta[0], radius, 1, -1, k[1], alpha);
    for (size_t j = 1; j + 1 < count; ++j) {
        float y0 = std::cos(theta[j - 1]) * radius;
        float r0 = std::sin(theta[j - 1]) * radius;
        float y1 = std::cos(theta[j]) * radius;
        float r1 = std::sin(theta[j]) * radius;
        for (int s = 0; s <= kSegments; ++s) {
            float phi = static_cast<float>(s) * kTwoPi / kSegments;
            _AddVertex({-std::sin(phi) * r0, y0, std::cos(phi) * r0}, k[j], alpha);
            _AddVertex({-std::sin(phi) * r1, y1, std::cos(phi) * r1}, k[j + 1], alpha);
        }
    }
    size_t last = count >= 2 ? count - 2 : 0;
    _AddVertex({0, -radius, 0}, k[count], alpha);
    _AddRing(theta[last], radius, 1, 1, k[count - 1], alpha);
    ringCount = static_cast<int>(count);
}

void BackgroundSphere::BuildGround(const std::vector<float>& angles,
                                   const std::vector<Color3<float>>& groundColors, float alpha,
                                   float radius) {
    _Clear();
    Rings rings = MakeRings(angles, groundColors, false);
    const std::vector<float>& theta = rings.angles;
    const std::vector<Color3<float>>& k = rings.colors;
    if (theta.empty())
        return;
    size_t count = theta.size();
    _AddVertex({0, -radius, 0}, k[0], alpha);
    _AddRing(theta[0], radius, -1, 1, k[1], alpha);
    for (size_t j = 2; j <= count; ++j) {
        float y0 = -std::cos(theta[j - 1]) * radius;
        float r0 = std::sin(theta[j - 1]) * radius;
        float y1 = -std::cos(theta[j - 2]) * radius;
        float r1 = std::sin(theta[j - 2]) * radius;
        for (int s = 0; s <= kSegments; ++s) {
            float phi = static_cast<float>(s) * kTwoPi / kSegments;
            _AddVertex({-std::sin(phi) * r0, y0, std::cos(phi) * r0}, k[j], alpha);
            _AddVertex({-std::sin(phi) * r1, y1, std::cos(phi) * r1}, k[j - 1], alpha);
        }
    }
    ringCount = static_cast<int>(count);
}

} // namespace core
