#pragma once

#include <vector>

#include "core/math/Color3.h"
#include "core/math/Color4.h"
#include "core/math/Vec3.h"

namespace core {

// The vertex and colour lists of a background's sky sphere and ground hemisphere: caps drawn as fans of
// 14 vertices and bands drawn as quad strips of 26, with the colours between two given rings blended in
// HSV.
class BackgroundSphere {
public:
    std::vector<Vec3<float>> vertices;
    std::vector<Color4<float>> colors;
    int ringCount = 0;

    // Rebuilds from the sky angles and colours; the callers give at least two colours and one angle.
    void BuildSky(const std::vector<float>& angles, const std::vector<Color3<float>>& colors, float alpha,
                  float radius);
    // Rebuilds from the ground angles and colours; the callers give at least one angle.
    void BuildGround(const std::vector<float>& angles, const std::vector<Color3<float>>& colors, float alpha,
                     float radius);

    // Ring angles and ring colours (one more colour than angles: the pole's first).
    struct Rings {
        std::vector<float> angles;
        std::vector<Color3<float>> colors;
    };
    static Rings MakeRings(const std::vector<float>& angles, const std::vector<Color3<float>>& colors,
                           bool sky);
    // HSV blend of two colours at fraction u, the hue going the shorter way round.
    static Color3<float> BlendHSV(const Color3<float>& from, const Color3<float>& to, float u);

private:
    void _Clear();
    void _AddVertex(const Vec3<float>& position, const Color3<float>& color, float alpha);
    void _AddRing(float angle, float radius, float heightSign, float xSign, const Color3<float>& color,
                  float alpha);
};

} // namespace core
