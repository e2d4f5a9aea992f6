#include "render/opengl/draw/DrawState.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstring>

#include "core/abstract/FogInterface.h"
#include "core/abstract/LightBase.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/appearance/FillProperties.h"
#include "nodes/appearance/LineProperties.h"
#include "nodes/appearance/Material.h"
#include "nodes/appearance/PointProperties.h"
#include "nodes/appearance/TwoSidedMaterial.h"
#include "nodes/geometry/ClipPlane.h"
#include "render/opengl/draw/LightValues.h"
#include "render/opengl/draw/MaterialValues.h"

namespace core {

namespace {

MaterialInput FrontOf(const Material& m) {
    return {m.diffuseColor.GetValue(), m.ambientIntensity.GetValue(), m.specularColor.GetValue(),
            m.emissiveColor.GetValue(), m.shininess.GetValue(), m.transparency.GetValue()};
}

MaterialInput FrontOf(const TwoSidedMaterial& m) {
    return {m.diffuseColor.GetValue(), m.ambientIntensity.GetValue(), m.specularColor.GetValue(),
            m.emissiveColor.GetValue(), m.shininess.GetValue(), m.transparency.GetValue()};
}

MaterialInput BackOf(const TwoSidedMaterial& m) {
    return {m.backDiffuseColor.GetValue(), m.backAmbientIntensity.GetValue(), m.backSpecularColor.GetValue(),
            m.backEmissiveColor.GetValue(), m.backShininess.GetValue(), m.backTransparency.GetValue()};
}

void LoadGLLight(GLenum light, const LightParameters& p) {
    glLightfv(light, GL_AMBIENT, p.ambient.data());
    glLightfv(light, GL_DIFFUSE, p.diffuse.data());
    glLightfv(light, GL_SPECULAR, p.specular.data());
    glLightfv(light, GL_POSITION, p.position.data());
    const GLfloat direction[3] = {p.spotDirection.x, p.spotDirection.y, p.spotDirection.z};
    glLightfv(light, GL_SPOT_DIRECTION, direction);
    glLightf(light, GL_SPOT_CUTOFF, p.spotCutoff);
    glLightf(light, GL_SPOT_EXPONENT, p.spotExponent);
    glLightf(light, GL_CONSTANT_ATTENUATION, p.constantAttenuation);
    glLightf(light, GL_LINEAR_ATTENUATION, p.linearAttenuation);
    glLightf(light, GL_QUADRATIC_ATTENUATION, p.quadraticAttenuation);
}

} // namespace

void OpenGLDrawState::QueryLimits(int32_t textureUnits) {
    GLint lights = 0;
    glGetIntegerv(GL_MAX_LIGHTS, &lights);
    GLint planes = 0;
    glGetIntegerv(GL_MAX_CLIP_PLANES, &planes);
    GLfloat widths[2] = {1.0f, 1.0f};
    glGetFloatv(GL_LINE_WIDTH_RANGE, widths);
    m_lightLimit = lights;
    m_clipPlaneLimit = planes;
    m_minLineWidth = widths[0];
    m_maxLineWidth = widths[1];
    m_textureUnits = textureUnits;
}

void OpenGLDrawState::ResetObject() {
    m_appearance = Appearance{};
}

int OpenGLDrawState::TextureSituation() const {
    return m_appearance.unitsBound == 0 || m_program != 0 ? 0 : m_appearance.textureComponents;
}

// Bit for bit: a value equal in other bits (a zero's sign) is only loaded again.
bool OpenGLDrawState::LoadedFace::Holds(const FaceMaterial& material) const {
    static_assert(sizeof(FaceMaterial) == 17 * sizeof(float), "a face's values without padding");
    return valid && std::memcmp(&values, &material, sizeof(FaceMaterial)) == 0;
}

// Each material call makes the driver fold the material into its lighting again; shapes of one material
// in a row need it once.
void OpenGLDrawState::SetFaceMaterial(uint32_t face, const FaceMaterial& material) {
    m_loadedInputValid = false;
    const bool front = face != GL_BACK;
    const bool back = face != GL_FRONT;
    if ((!front || m_loadedFront.Holds(material)) && (!back || m_loadedBack.Holds(material)))
        return;
    const auto holds = [&](auto member) {
        return (!front || (m_loadedFront.valid && m_loadedFront.values.*member == material.*member)) &&
               (!back || (m_loadedBack.valid && m_loadedBack.values.*member == material.*member));
    };
    if (!holds(&FaceMaterial::diffuse))
        glMaterialfv(face, GL_DIFFUSE, material.diffuse.data());
    if (!holds(&FaceMaterial::ambient))
        glMaterialfv(face, GL_AMBIENT, material.ambient.data());
    if (!holds(&FaceMaterial::specular))
        glMaterialfv(face, GL_SPECULAR, material.specular.data());
    if (!holds(&FaceMaterial::emission))
        glMaterialfv(face, GL_EMISSION, material.emission.data());
    if (!holds(&FaceMaterial::shininess))
        glMaterialf(face, GL_SHININESS, material.shininess);
    const LoadedFace loaded{material, true};
    if (front)
        m_loadedFront = loaded;
    if (back)
        m_loadedBack = loaded;
}

// Bit for bit, as the faces' values are compared.
bool OpenGLDrawState::HoldsLitMaterial(const MaterialInput& input, int texture) const {
    static_assert(sizeof(MaterialInput) == 12 * sizeof(float), "an input's values without padding");
    return m_loadedInputValid && m_loadedFront.valid && m_loadedBack.valid && texture == m_loadedTexture &&
           std::memcmp(&input, &m_loadedInput, sizeof(MaterialInput)) == 0;
}

void OpenGLDrawState::ForgetMaterials() {
    m_loadedFront.valid = false;
    m_loadedBack.valid = false;
}

float OpenGLDrawState::GetTransparency() const {
    if (m_alphaOverride)
        return 1.0f - m_overrideAlpha;
    if (m_appearance.material)
        return m_appearance.material->transparency.GetValue();
    return 0.0f;
}

void OpenGLDrawState::ApplyMaterial() {
    const int texture = TextureSituation();
    if (m_appearance.material) {
        m_appearance.lit = true;
        glEnable(GL_LIGHTING);
        MaterialInput input = FrontOf(*m_appearance.material);
        if (m_alphaOverride)
            input.transparency = 1.0f - m_overrideAlpha;
        // Shapes of one material in a row: equal inputs give equal values, so neither is worked out again.
        if (HoldsLitMaterial(input, texture))
            return;
        SetFaceMaterial(GL_FRONT_AND_BACK, LitFaceMaterial(input, texture));
        m_loadedInput = input;
        m_loadedTexture = texture;
        m_loadedInputValid = true;
        return;
    }
    if (m_appearance.twoSidedMaterial) {
        m_appearance.lit = true;
        glEnable(GL_LIGHTING);
        SetFaceMaterial(GL_FRONT, LitFaceMaterial(FrontOf(*m_appearance.twoSidedMaterial), texture));
        SetFaceMaterial(GL_BACK, LitFaceMaterial(BackOf(*m_appearance.twoSidedMaterial), texture));
        return;
    }
    glDisable(GL_LIGHTING);
    glColor4f(1.0f, 1.0f, 1.0f, m_alphaOverride ? m_overrideAlpha : 1.0f);
}

void OpenGLDrawState::ApplyUnlitColor() {
    glDisable(GL_LIGHTING);
    const bool hasMaterial = m_appearance.material != nullptr;
    const MaterialInput input = hasMaterial ? FrontOf(*m_appearance.material) : MaterialInput{};
    // Without a material any bound unit gives white, a shader's units too.
    const int texture = hasMaterial ? TextureSituation() : (m_appearance.unitsBound ? 3 : 0);
    glColor4fv(UnlitMaterialColor(hasMaterial, input, texture).data());
}

void OpenGLDrawState::BeginColorMaterial(float ambientIntensity) {
    // The tracked colours overwrite the material from here on.
    ForgetMaterials();
    glEnable(GL_COLOR_MATERIAL);
    if (ambientIntensity > 0.0f) {
        glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
        if (ambientIntensity < 1.0f)
            ScaleLightAmbients(ambientIntensity);
    } else {
        glColorMaterial(GL_FRONT_AND_BACK, GL_DIFFUSE);
    }
}

void OpenGLDrawState::EndColorMaterial(float ambientIntensity) {
    glDisable(GL_COLOR_MATERIAL);
    ForgetMaterials();
    if (ambientIntensity > 0.0f && ambientIntensity < 1.0f)
        RestoreLightAmbients();
}

void OpenGLDrawState::ScaleLightAmbients(float factor) {
    for (size_t k = 0; k < m_lightAmbients.size(); ++k) {
        const std::array<float, 4>& a = m_lightAmbients[k];
        const GLfloat scaled[4] = {a[0] * factor, a[1] * factor, a[2] * factor, 1.0f};
        glLightfv(GL_LIGHT0 + static_cast<GLenum>(k), GL_AMBIENT, scaled);
    }
}

void OpenGLDrawState::RestoreLightAmbients() {
    for (size_t k = 0; k < m_lightAmbients.size(); ++k)
        glLightfv(GL_LIGHT0 + static_cast<GLenum>(k), GL_AMBIENT, m_lightAmbients[k].data());
}

void OpenGLDrawState::ApplyLineProperties() {
    const LineProperties* line = m_appearance.lineProperties;
    if (line) {
        glLineWidth(ClampedLineWidth(line->linewidthScaleFactor.GetValue(), m_minLineWidth, m_maxLineWidth));
        const uint16_t pattern = LineStipplePattern(line->linetype.GetValue());
        if (pattern) {
            glEnable(GL_LINE_STIPPLE);
            glLineStipple(1, pattern);
        } else {
            glDisable(GL_LINE_STIPPLE);
        }
    } else {
        glLineWidth(1.0f);
        glDisable(GL_LINE_STIPPLE);
    }
    if (const Material* material = m_appearance.material) {
        const Color3<float>& e = material->emissiveColor.GetValue();
        glColor4f(e.r, e.g, e.b, 1.0f - material->transparency.GetValue());
    } else {
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    }
}

bool OpenGLDrawState::ApplyFillProperties(HatchPatternSource* hatches) {
    const FillProperties* fill = m_appearance.fillProperties;
    const bool filled = !fill || fill->filled.GetValue();
    const bool hatched = fill && fill->hatched.GetValue();
    if (!filled && !hatched)
        return false;
    const int style = fill ? fill->hatchStyle.GetValue() : 0;
    if (!filled) {
        // A style without a pattern has no hatch to draw, and the faces are not filled.
        const uint8_t* mask = hatches ? hatches->GetHatchStipple(style) : nullptr;
        if (!mask)
            return false;
        m_stippleActive = true;
        glEnable(GL_POLYGON_STIPPLE);
        glPolygonStipple(mask);
        glDisable(GL_LIGHTING);
        const Color3<float>& c = fill->hatchColor.GetValue();
        glColor3f(c.r, c.g, c.b);
        return true;
    }
    ApplyMaterial();
    if (!hatched)
        return true;
    const uint32_t unit = m_appearance.unitsBound;
    const GLuint texture = hatches ? hatches->GetHatchTexture(style) : 0;
    if (!texture || static_cast<int32_t>(unit) >= m_textureUnits)
        return true;
    glActiveTexture(GL_TEXTURE0 + unit);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    const GLfloat planeS[4] = {10.0f, 0.0f, 0.0f, 0.0f};
    const GLfloat planeT[4] = {0.0f, 10.0f, 0.0f, 0.0f};
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
    glTexGenfv(GL_S, GL_EYE_PLANE, planeS);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
    glTexGenfv(GL_T, GL_EYE_PLANE, planeT);
    glPopMatrix();
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    const Color3<float>& c = fill->hatchColor.GetValue();
    const GLfloat constant[4] = {c.r, c.g, c.b, 1.0f};
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, constant);
    glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE, 1.0f);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_INTERPOLATE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_PREVIOUS);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_CONSTANT);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE2_RGB, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_RGB, GL_ONE_MINUS_SRC_ALPHA);
    if (unit > 0)
        glActiveTexture(GL_TEXTURE0 + unit - 1);
    m_appearance.unitsBound = unit + 1;
    return true;
}

void OpenGLDrawState::ApplyPointProperties(const NodeBase* properties) {
    if (properties && properties->GetNodeType() != NodeTypePointProperties)
        return;
    GLfloat attenuation[3] = {1.0f, 0.0f, 0.0f};
    float size = 1.0f;
    float fade = 1.0f;
    if (properties) {
        const auto& point = static_cast<const PointProperties&>(*properties);
        const Vec3<float>& a = point.pointAttenuation.GetValue();
        attenuation[0] = a.x;
        attenuation[1] = a.y;
        attenuation[2] = a.z;
        size = point.pointSize.GetValue();
        fade = point.pointFadeThreshold.GetValue();
    }
    glPointSize(size);
    glPointParameterfv(GL_POINT_DISTANCE_ATTENUATION, attenuation);
    glPointParameterf(GL_POINT_FADE_THRESHOLD_SIZE, fade);
}

void OpenGLDrawState::EndFill() {
    if (!m_stippleActive)
        return;
    glDisable(GL_POLYGON_STIPPLE);
    m_stippleActive = false;
}

void OpenGLDrawState::LoadTextureMatrix(const Matrix4<float>& matrix) {
    glMatrixMode(GL_TEXTURE);
    glLoadMatrixf(matrix.e);
    glMatrixMode(GL_MODELVIEW);
}

bool OpenGLDrawState::ApplyLight(const NodeBase& light, const Matrix4<float>& modelView) {
    LightParameters parameters;
    if (!FixedFunctionLightParameters(light, parameters))
        return false;
    if (!const_cast<LightBase&>(static_cast<const LightBase&>(light)).GetOnField().GetValue() ||
        m_nextLight >= m_lightLimit)
        return false;
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(modelView.e);
    const GLenum slot = GL_LIGHT0 + static_cast<GLenum>(m_nextLight);
    glEnable(slot);
    LoadGLLight(slot, parameters);
    m_lightAmbients.push_back(parameters.ambient);
    m_enabledLights.push_back({&light, modelView});
    ++m_nextLight;
    return true;
}

bool OpenGLDrawState::AddHeadlight() {
    if (m_nextLight >= m_lightLimit)
        return false;
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const LightParameters parameters = HeadlightParameters();
    const GLenum slot = GL_LIGHT0 + static_cast<GLenum>(m_nextLight);
    glEnable(slot);
    LoadGLLight(slot, parameters);
    m_lightAmbients.push_back(parameters.ambient);
    m_enabledLights.push_back({nullptr, Matrix4<float>::Identity()});
    ++m_nextLight;
    return true;
}

void OpenGLDrawState::ResetLightsAndClipPlanes() {
    DisableLightsFrom(0);
    DisableClipPlanesFrom(0);
}

void OpenGLDrawState::DisableLightsFrom(int32_t first) {
    if (first < 0)
        first = 0;
    for (int32_t light = first; light < m_nextLight; ++light)
        glDisable(GL_LIGHT0 + static_cast<GLenum>(light));
    if (first < m_nextLight) {
        m_lightAmbients.resize(static_cast<size_t>(first));
        m_enabledLights.resize(static_cast<size_t>(first));
        m_nextLight = first;
    }
}

void OpenGLDrawState::DisableClipPlanesFrom(int32_t first) {
    if (first < 0)
        first = 0;
    for (int32_t plane = first; plane < m_nextClipPlane; ++plane)
        glDisable(GL_CLIP_PLANE0 + static_cast<GLenum>(plane));
    if (first < m_nextClipPlane)
        m_nextClipPlane = first;
}

bool OpenGLDrawState::ApplyClipPlane(const NodeBase& node) {
    if (node.GetNodeType() != NodeTypeClipPlane)
        return false;
    const auto& clipPlane = static_cast<const ClipPlane&>(node);
    if (!clipPlane.enabled.GetValue() || m_nextClipPlane >= m_clipPlaneLimit)
        return false;
    const Vec4<float>& p = clipPlane.plane.GetValue();
    const GLdouble equation[4] = {p.x, p.y, p.z, p.w};
    const GLenum slot = GL_CLIP_PLANE0 + static_cast<GLenum>(m_nextClipPlane);
    glEnable(slot);
    glClipPlane(slot, equation);
    ++m_nextClipPlane;
    return true;
}

void OpenGLDrawState::ApplyFog(FogInterface& fog) {
    const FogParameters parameters = FogParametersOf(fog);
    if (parameters.enabled)
        glEnable(GL_FOG);
    // The default fog distance, each vertex's absolute eye depth, is interpolated across a face, so on a
    // floor that reaches behind the viewer every fragment gets its far corners' distance. The signed depth
    // (negative ahead) interpolates to each fragment's own; a linear range is loaded negated for it, and
    // squared the sign goes. An exponential fog of the depth itself cannot take a negative distance and
    // keeps the absolute depth.
    const bool signedDepth = GLEW_NV_fog_distance && parameters.mode != FogParameters::Exp;
    if (GLEW_NV_fog_distance)
        glFogi(GL_FOG_DISTANCE_MODE_NV, signedDepth ? GL_EYE_PLANE : GL_EYE_PLANE_ABSOLUTE_NV);
    const float side = signedDepth ? -1.0f : 1.0f;
    switch (parameters.mode) {
    case FogParameters::Exp:
    case FogParameters::Exp2:
        glFogi(GL_FOG_MODE, parameters.mode == FogParameters::Exp ? GL_EXP : GL_EXP2);
        glFogf(GL_FOG_DENSITY, parameters.density);
        break;
    default:
        glFogi(GL_FOG_MODE, GL_LINEAR);
        glFogf(GL_FOG_START, side * parameters.start);
        glFogf(GL_FOG_END, side * parameters.end);
        break;
    }
    glFogfv(GL_FOG_COLOR, parameters.color.data());
    m_fogTurnedAhead = false;
    if (m_fogDistanceAheadHolds > 0)
        TurnFogRange();
}

void OpenGLDrawState::UseFogCoordinates(bool on) {
    glFogi(GL_FOG_COORDINATE_SOURCE, on ? GL_FOG_COORDINATE : GL_FRAGMENT_DEPTH);
    HoldFogDistanceAhead(on);
}

void OpenGLDrawState::SetProgram(uint32_t program) {
    if ((program != 0) != (m_program != 0))
        HoldFogDistanceAhead(program != 0);
    m_program = program;
}

void OpenGLDrawState::HoldFogDistanceAhead(bool on) {
    m_fogDistanceAheadHolds = std::max(m_fogDistanceAheadHolds + (on ? 1 : -1), 0);
    if ((m_fogDistanceAheadHolds > 0) != m_fogTurnedAhead)
        TurnFogRange();
}

// Fog coordinates are distances ahead, and a program computes its own fog coordinate from the fog state
// as the nodes give it: for them the signed eye depth goes back to the absolute depth and the range
// loaded negated for it turns round, and back afterwards.
void OpenGLDrawState::TurnFogRange() {
    if (!GLEW_NV_fog_distance)
        return;
    const bool ahead = !m_fogTurnedAhead;
    GLint distance = 0;
    glGetIntegerv(GL_FOG_DISTANCE_MODE_NV, &distance);
    if (distance != (ahead ? GL_EYE_PLANE : GL_EYE_PLANE_ABSOLUTE_NV))
        return;
    m_fogTurnedAhead = ahead;
    glFogi(GL_FOG_DISTANCE_MODE_NV, ahead ? GL_EYE_PLANE_ABSOLUTE_NV : GL_EYE_PLANE);
    GLint mode = 0;
    glGetIntegerv(GL_FOG_MODE, &mode);
    if (mode != GL_LINEAR)
        return;
    GLfloat start = 0.0f;
    GLfloat end = 0.0f;
    glGetFloatv(GL_FOG_START, &start);
    glGetFloatv(GL_FOG_END, &end);
    glFogf(GL_FOG_START, -start);
    glFogf(GL_FOG_END, -end);
}

void OpenGLDrawState::RestoreFogDistance() {
    if (!GLEW_NV_fog_distance)
        return;
    // ApplyFog loads every mode but GL_EXP for the signed depth.
    GLint mode = 0;
    glGetIntegerv(GL_FOG_MODE, &mode);
    glFogi(GL_FOG_DISTANCE_MODE_NV, mode == GL_EXP ? GL_EYE_PLANE_ABSOLUTE_NV : GL_EYE_PLANE);
}

void OpenGLDrawState::DisableFog() {
    glDisable(GL_FOG);
}

} // namespace core
