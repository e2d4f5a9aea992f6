#include "render/opengl/draw/ShaderUniforms.h"

#include <GL/glew.h>

#include <algorithm>

#include "core/abstract/FogInterface.h"
#include "core/fields/FieldCodes.h"
#include "core/fields/MF.h"
#include "core/fields/SF.h"
#include "core/math/Color4.h"
#include "core/math/Rotation4.h"
#include "core/math/Vec2.h"
#include "core/math/Vec4.h"
#include "core/module/BrowserContext.h"
#include "core/node/NodeBase.h"
#include "core/nodefields/SFGenericNode.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "render/opengl/draw/DrawState.h"
#include "render/opengl/draw/LightValues.h"

namespace core {

namespace {

// Lists of vectors and colours go to the GL as one run of floats.
static_assert(sizeof(Vec2<float>) == 2 * sizeof(float) && sizeof(Vec3<float>) == 3 * sizeof(float) &&
              sizeof(Vec4<float>) == 4 * sizeof(float) && sizeof(Color3<float>) == 3 * sizeof(float) &&
              sizeof(Color4<float>) == 4 * sizeof(float) && sizeof(Rotation4<float>) == 4 * sizeof(float));

const char* const kLightMemberNames[BuiltInUniforms::kLightMembers] = {
    "ambient",        "diffuse",     "specular",           "position",          "spotDirection",       "spotExponent",
    "spotCutoff",     "spotCosCutoff", "constantAttenuation", "linearAttenuation", "quadraticAttenuation"};
const char* const kFogMemberNames[BuiltInUniforms::kFogMembers] = {"kel_Fog.color", "kel_Fog.density",
                                                                   "kel_Fog.start", "kel_Fog.end", "kel_Fog.scale"};

bool IsSamplerTexture(uint16_t type) {
    switch (type) {
    case NodeTypeComposedCubeMapTexture:
    case NodeTypeComposedTexture3D:
    case NodeTypeCompositeTexture2D:
    case NodeTypeCompositeTexture3D:
    case NodeTypeGeneratedCubeMapTexture:
    case NodeTypeImageCubeMapTexture:
    case NodeTypeImageTexture3D:
    case NodeTypeImageTexture:
    case NodeTypeMovieTexture:
    case NodeTypePixelTexture:
    case NodeTypePixelTexture3D:
    case NodeTypeReflectionTexture:
    case NodeTypeRefractionTexture:
    case NodeTypeRenderBuffer:
    case NodeTypeShadowTexture:
        return true;
    default:
        return false;
    }
}

// A field name that asks for a 4 x 4 matrix: longer than "mat4" and starting with it.
bool NamesMatrix4(const std::string& name) {
    return name.size() > 4 && name.compare(0, 4, "mat4") == 0;
}

template <class T> const T& Value(const NodeField& field) {
    return static_cast<const SF<T>&>(field).GetValue();
}

template <class T> const std::vector<T>& Values(const NodeField& field) {
    return static_cast<const MF<T>&>(field).GetValue();
}

void SetSampler(int32_t location, const NodeField& field, ShaderSamplers& samplers, BrowserContext* context) {
    NodeBase* node = ResolveProtoInstance(static_cast<const SFGenericNode&>(field).GetNode());
    if (!node)
        return;
    if (!IsSamplerTexture(node->GetNodeType())) {
        if (context)
            context->Log("Illegal node type used in shader");
        return;
    }
    const auto key = static_cast<uint16_t>(location);
    auto found = samplers.units.find(key);
    if (found != samplers.units.end()) {
        samplers.textures[found->second] = node;
        return;
    }
    const auto unit = static_cast<uint16_t>(samplers.textures.size());
    samplers.textures.push_back(node);
    samplers.units[key] = unit;
    glUniform1i(location, unit);
}

void SetLightSlot(const std::array<int32_t, BuiltInUniforms::kLightMembers>& at, const LightParameters& p) {
    auto set4 = [](int32_t location, const std::array<float, 4>& v) {
        if (location != -1)
            glUniform4f(location, v[0], v[1], v[2], v[3]);
    };
    auto set1 = [](int32_t location, float v) {
        if (location != -1)
            glUniform1f(location, v);
    };
    set4(at[0], p.ambient);
    set4(at[1], p.diffuse);
    set4(at[2], p.specular);
    set4(at[3], p.position);
    if (at[4] != -1)
        glUniform3f(at[4], p.spotDirection.x, p.spotDirection.y, p.spotDirection.z);
    set1(at[5], p.spotExponent);
    set1(at[6], p.spotCutoff);
    set1(at[7], p.spotCosCutoff);
    set1(at[8], p.constantAttenuation);
    set1(at[9], p.linearAttenuation);
    set1(at[10], p.quadraticAttenuation);
}

} // namespace

BuiltInUniforms::BuiltInUniforms() {
    for (auto& slot : lights)
        slot.fill(-1);
    fog.fill(-1);
}

void BuiltInUniforms::LookUp(uint32_t program) {
    numActiveLights = glGetUniformLocation(program, "kel_NumActiveLights");
    modelViewMatrix = glGetUniformLocation(program, "kel_ModelViewMatrix");
    modelMatrix = glGetUniformLocation(program, "kel_ModelMatrix");
    viewMatrix = glGetUniformLocation(program, "kel_ViewMatrix");
    projectionMatrix = glGetUniformLocation(program, "kel_ProjectionMatrix");
    normalMatrix = glGetUniformLocation(program, "kel_NormalMatrix");
    usesLights = false;
    for (int i = 0; i < kLightSlots; ++i) {
        const std::string prefix = "kel_LightSource[" + std::to_string(i) + "].";
        for (int m = 0; m < kLightMembers; ++m) {
            lights[i][m] = glGetUniformLocation(program, (prefix + kLightMemberNames[m]).c_str());
            usesLights = usesLights || lights[i][m] != -1;
        }
    }
    usesFog = false;
    for (int m = 0; m < kFogMembers; ++m) {
        fog[m] = glGetUniformLocation(program, kFogMemberNames[m]);
        usesFog = usesFog || fog[m] != -1;
    }
}

Matrix3<float> NormalMatrix(const Matrix4<float>& modelView) {
    Matrix3<float> n;
    if (modelView.IsIdentityKind())
        return n;
    n.kind = Matrix3<float>::kGeneral;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            n.e[row * 3 + column] = modelView.e[row * 4 + column];
    n.Invert();
    n.Transpose();
    return n;
}

void SetBuiltInUniforms(const BuiltInUniforms& at, const ShaderFrameState& frame) {
    if (at.numActiveLights != -1)
        glUniform1i(at.numActiveLights, static_cast<GLint>(frame.numActiveLights));
    if (at.modelViewMatrix != -1)
        glUniformMatrix4fv(at.modelViewMatrix, 1, GL_FALSE, frame.modelView.e);
    if (at.projectionMatrix != -1) {
        GLfloat projection[16];
        if (frame.projection)
            std::copy(frame.projection, frame.projection + 16, projection);
        else
            glGetFloatv(GL_PROJECTION_MATRIX, projection);
        glUniformMatrix4fv(at.projectionMatrix, 1, GL_FALSE, projection);
    }
    if (at.normalMatrix != -1) {
        const Matrix3<float> normal = NormalMatrix(frame.modelView);
        glUniformMatrix3fv(at.normalMatrix, 1, GL_FALSE, normal.e);
    }
    if (frame.in3DScene) {
        if (at.viewMatrix != -1)
            glUniformMatrix4fv(at.viewMatrix, 1, GL_FALSE, frame.view.e);
        if (at.modelMatrix != -1) {
            Matrix4<float> inverseView = frame.view;
            inverseView.Invert();
            const Matrix4<float> model = frame.modelView * inverseView;
            glUniformMatrix4fv(at.modelMatrix, 1, GL_FALSE, model.e);
        }
    }
    if (at.usesFog && frame.fog) {
        const ShaderFogValues fog = ShaderFogValuesOf(*frame.fog);
        if (at.fog[0] != -1)
            glUniform4f(at.fog[0], fog.color[0], fog.color[1], fog.color[2], fog.color[3]);
        const float values[4] = {fog.density, fog.start, fog.end, fog.scale};
        for (int m = 1; m < BuiltInUniforms::kFogMembers; ++m)
            if (at.fog[m] != -1)
                glUniform1f(at.fog[m], values[m - 1]);
    }
    if (at.usesLights && frame.lights) {
        const size_t count = std::min({static_cast<size_t>(frame.numActiveLights), frame.lights->size(),
                                       static_cast<size_t>(BuiltInUniforms::kLightSlots)});
        for (size_t k = 0; k < count; ++k) {
            const EnabledLight& light = (*frame.lights)[k];
            LightParameters parameters = HeadlightParameters();
            if (light.node && !ShaderLightParameters(*light.node, light.modelView, parameters))
                continue;
            SetLightSlot(at.lights[k], parameters);
        }
    }
}

void SetUniformFromField(int32_t location, int typeCode, const NodeField& field, const std::string& name,
                         ShaderSamplers& samplers, BrowserContext* context) {
    if (location == -1)
        return;
    switch (typeCode) {
    case FieldCode::SFBool:
        glUniform1i(location, Value<bool>(field) ? 1 : 0);
        break;
    case FieldCode::SFFloat:
        glUniform1f(location, Value<float>(field));
        break;
    case FieldCode::SFTime:
        glUniform1f(location, static_cast<float>(Value<double>(field)));
        break;
    case FieldCode::SFInt32:
        glUniform1i(location, Value<int32_t>(field));
        break;
    case FieldCode::SFVec3f: {
        const Vec3<float>& v = Value<Vec3<float>>(field);
        glUniform3f(location, v.x, v.y, v.z);
        break;
    }
    case FieldCode::SFColor: {
        const Color3<float>& c = Value<Color3<float>>(field);
        glUniform3f(location, c.r, c.g, c.b);
        break;
    }
    case FieldCode::SFVec2f: {
        const Vec2<float>& v = Value<Vec2<float>>(field);
        glUniform2f(location, v.x, v.y);
        break;
    }
    case FieldCode::SFRotation: {
        const Rotation4<float>& r = Value<Rotation4<float>>(field);
        if (NamesMatrix4(name)) {
            Matrix4<float> m;
            m.SetRotation(r);
            glUniformMatrix4fv(location, 1, GL_FALSE, m.e);
        } else {
            glUniform4f(location, r.x, r.y, r.z, r.angle);
        }
        break;
    }
    case FieldCode::SFNode:
        SetSampler(location, field, samplers, context);
        break;
    case FieldCode::SFVec4f: {
        const Vec4<float>& v = Value<Vec4<float>>(field);
        glUniform4f(location, v.x, v.y, v.z, v.w);
        break;
    }
    case FieldCode::SFColorRGBA: {
        const Color4<float>& c = Value<Color4<float>>(field);
        glUniform4f(location, c.r, c.g, c.b, c.a);
        break;
    }
    case FieldCode::SFMatrix3f:
        glUniformMatrix3fv(location, 1, GL_FALSE, Value<Matrix3<float>>(field).e);
        break;
    case FieldCode::SFMatrix4f:
        glUniformMatrix4fv(location, 1, GL_FALSE, Value<Matrix4<float>>(field).e);
        break;
    case FieldCode::MFFloat: {
        const std::vector<float>& v = Values<float>(field);
        if (v.size() == 16 && NamesMatrix4(name))
            glUniformMatrix4fv(location, 1, GL_FALSE, v.data());
        else if (!v.empty())
            glUniform1fv(location, static_cast<GLsizei>(v.size()), v.data());
        break;
    }
    case FieldCode::MFInt32: {
        const std::vector<int32_t>& v = Values<int32_t>(field);
        if (!v.empty())
            glUniform1iv(location, static_cast<GLsizei>(v.size()), v.data());
        break;
    }
    case FieldCode::MFVec3f: {
        const auto& v = Values<Vec3<float>>(field);
        if (!v.empty())
            glUniform3fv(location, static_cast<GLsizei>(v.size()), &v[0].x);
        break;
    }
    case FieldCode::MFColor: {
        const auto& v = Values<Color3<float>>(field);
        if (!v.empty())
            glUniform3fv(location, static_cast<GLsizei>(v.size()), &v[0].r);
        break;
    }
    case FieldCode::MFVec2f: {
        const auto& v = Values<Vec2<float>>(field);
        if (!v.empty())
            glUniform2fv(location, static_cast<GLsizei>(v.size()), &v[0].x);
        break;
    }
    case FieldCode::MFRotation: {
        const auto& v = Values<Rotation4<float>>(field);
        if (!v.empty())
            glUniform4fv(location, static_cast<GLsizei>(v.size()), &v[0].x);
        break;
    }
    case FieldCode::MFVec4f: {
        const auto& v = Values<Vec4<float>>(field);
        if (!v.empty())
            glUniform4fv(location, static_cast<GLsizei>(v.size()), &v[0].x);
        break;
    }
    case FieldCode::MFColorRGBA: {
        const auto& v = Values<Color4<float>>(field);
        if (!v.empty())
            glUniform4fv(location, static_cast<GLsizei>(v.size()), &v[0].r);
        break;
    }
    default:
        break;
    }
}

} // namespace core
