#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/math/Matrix3.h"
#include "core/math/Matrix4.h"

namespace core {

class BrowserContext;
class FogInterface;
class NodeBase;
class NodeField;
struct EnabledLight;

// The texture nodes a program's sampler fields refer to: entry i is bound to texture unit i. A sampler
// keeps the unit it was first given until the program is built again.
struct ShaderSamplers {
    std::vector<const NodeBase*> textures;
    std::unordered_map<uint16_t, uint16_t> units;

    void Clear() {
        textures.clear();
        units.clear();
    }
};

// The locations of the built-in `kel_` uniforms of one linked program; -1 for the ones it does not declare.
struct BuiltInUniforms {
    static constexpr int kLightSlots = 8;
    static constexpr int kLightMembers = 11;
    static constexpr int kFogMembers = 5;
    int32_t numActiveLights = -1;
    int32_t modelViewMatrix = -1;
    int32_t modelMatrix = -1;
    int32_t viewMatrix = -1;
    int32_t projectionMatrix = -1;
    int32_t normalMatrix = -1;
    // Per slot: ambient, diffuse, specular, position, spotDirection, spotExponent, spotCutoff, spotCosCutoff,
    // constantAttenuation, linearAttenuation, quadraticAttenuation.
    std::array<std::array<int32_t, kLightMembers>, kLightSlots> lights{};
    bool usesLights = false;
    // color, density, start, end, scale.
    std::array<int32_t, kFogMembers> fog{};
    bool usesFog = false;

    BuiltInUniforms();
    void LookUp(uint32_t program);
};

// What one activation hands to the built-in uniforms.
struct ShaderFrameState {
    // The lights the fixed-function pass switched on for the object, in slot order.
    const std::vector<EnabledLight>* lights = nullptr;
    uint32_t numActiveLights = 0;
    Matrix4<float> modelView;
    // GL element order; null takes the GL's current projection.
    const float* projection = nullptr;
    // Set when the object belongs to a 3D scene; the view matrix then feeds the model matrix.
    bool in3DScene = false;
    Matrix4<float> view;
    // The scene's (or scope's) fog, or null.
    FogInterface* fog = nullptr;
};

// The normal matrix of a model-view matrix, as glUniformMatrix3fv takes it untransposed: the inverse
// transpose of its upper-left 3 x 3, so that normals stay perpendicular under non-uniform scale.
Matrix3<float> NormalMatrix(const Matrix4<float>& modelView);

// Fills the built-in uniforms of the program in use.
void SetBuiltInUniforms(const BuiltInUniforms& locations, const ShaderFrameState& frame);

// Uploads one field's value to the uniform at `location` of the program in use, by the field's type;
// types without a uniform form upload nothing. An SFNode field holds a texture, which becomes a sampler of
// its own unit in `samplers`; any other node is reported through `context`.
void SetUniformFromField(int32_t location, int typeCode, const NodeField& field, const std::string& name,
                         ShaderSamplers& samplers, BrowserContext* context);

} // namespace core
