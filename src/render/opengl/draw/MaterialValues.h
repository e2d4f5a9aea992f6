#pragma once

#include <array>
#include <cstdint>

#include "core/math/Color3.h"

namespace core {

// What a shape's material becomes under the fixed-function lighting model, one face at a time. With a
// texture the number of components of its image decides what the texture replaces: an RGB or RGBA image
// replaces the diffuse colour, an image with alpha replaces the material's transparency.
struct FaceMaterial {
    std::array<float, 4> diffuse{};
    std::array<float, 4> ambient{};
    std::array<float, 4> specular{};
    std::array<float, 4> emission{};
    // The GL exponent (0 to 128).
    float shininess = 0.0f;
};

struct MaterialInput {
    Color3<float> diffuseColor;
    float ambientIntensity = 0.0f;
    Color3<float> specularColor;
    Color3<float> emissiveColor;
    float shininess = 0.0f;
    float transparency = 0.0f;
};

// `textureComponents` is 0 when no texture is bound (or a shader program draws), else 1 to 4.
FaceMaterial LitFaceMaterial(const MaterialInput& material, int textureComponents);

// The colour of unlit text drawn with the material's emissive colour; `hasMaterial` false gives white with
// a texture and light grey without.
std::array<float, 4> UnlitMaterialColor(bool hasMaterial, const MaterialInput& material, int textureComponents);

// The glLineStipple pattern of a linetype; 0 for a solid line (no stipple). Types above 5 draw solid.
uint16_t LineStipplePattern(int linetype);

// The width of a scaled line within the range the GL draws.
float ClampedLineWidth(float scaleFactor, float minWidth, float maxWidth);

} // namespace core
