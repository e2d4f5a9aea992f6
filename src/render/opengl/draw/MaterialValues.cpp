/*
 * Turns material fields into values for fixed-function OpenGL: lit face colours, one unlit colour,
 * a stipple pattern and a line width. Nothing here calls the GL or keeps state, so each result
 * depends on the arguments alone. Both colour functions treat the texture's component count alike
 * and have to stay in step.
 */
#include "render/opengl/draw/MaterialValues.h"

#include <algorithm>

namespace core {

FaceMaterial LitFaceMaterial(const MaterialInput& material, int textureComponents) {
    FaceMaterial out;
    const float a = 1.0f - material.transparency;
    const float ai = material.ambientIntensity;
    const Color3<float>& d = material.diffuseColor;
    // One component shares the default branch with none. With transparency 0.25, three components
    // give white diffuse at alpha 0.75, four give white at alpha 1.
    switch (textureComponents) {
    case 2:
        out.diffuse = {d.r, d.g, d.b, 1.0f};
        out.ambient = {ai * d.r, ai * d.g, ai * d.b, 1.0f};
        break;
    case 3:
        out.diffuse = {1.0f, 1.0f, 1.0f, a};
        out.ambient = {ai, ai, ai, a};
        break;
    case 4:
        out.diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
        out.ambient = {ai, ai, ai, 1.0f};
        break;
    default:
        out.diffuse = {d.r, d.g, d.b, a};
        out.ambient = {ai * d.r, ai * d.g, ai * d.b, a};
        break;
    }
    const Color3<float>& s = material.specularColor;
    const Color3<float>& e = material.emissiveColor;
    // Specular and emission keep the material's alpha whatever the component count.
    out.specular = {s.r, s.g, s.b, a};
    out.emission = {e.r, e.g, e.b, a};
    out.shininess = material.shininess * 128.0f;
    return out;
}

std::array<float, 4> UnlitMaterialColor(bool hasMaterial, const MaterialInput& material, int textureComponents) {
    if (!hasMaterial)
        return textureComponents > 0 ? std::array<float, 4>{1.0f, 1.0f, 1.0f, 1.0f}
                                     : std::array<float, 4>{0.8f, 0.8f, 0.8f, 1.0f};
    const float a = 1.0f - material.transparency;
    const Color3<float>& e = material.emissiveColor;
    switch (textureComponents) {
    case 2:
        return {e.r, e.g, e.b, 1.0f};
    case 3:
        return {1.0f, 1.0f, 1.0f, a};
    case 4:
        return {1.0f, 1.0f, 1.0f, 1.0f};
    default:
        return {e.r, e.g, e.b, a};
    }
}

uint16_t LineStipplePattern(int linetype) {
    switch (linetype) {
    case 2:
        return 0xFF00;
    case 3:
        return 0x8888;
    case 4:
        return 0xFF88;
    case 5:
        return 0xF888;
    default:
        return 0;
    }
}

float ClampedLineWidth(float scaleFactor, float minWidth, float maxWidth) {
    // The upper bound is applied last, so it wins should minWidth exceed maxWidth.
    return std::min(std::max(scaleFactor, minWidth), maxWidth);
}

} // namespace core
