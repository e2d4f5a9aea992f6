#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/math/Matrix4.h"
#include "render/opengl/draw/MaterialValues.h"

namespace core {

class FillProperties;
class FogInterface;
class LineProperties;
class Material;
class NodeBase;
class TwoSidedMaterial;

// The hatch patterns of fill properties, owned per GL context by whoever makes them.
class HatchPatternSource {
public:
    virtual ~HatchPatternSource() = default;
    // The 32 x 32 polygon stipple mask (128 bytes) of a style; null for a style without a pattern.
    virtual const uint8_t* GetHatchStipple(int style) = 0;
    // The alpha texture of a style's pattern; 0 for a style without one.
    virtual uint32_t GetHatchTexture(int style) = 0;
};

// One light the fixed-function pass switched on, in the order it did: its slot is its index.
struct EnabledLight {
    // Null for the headlight.
    const NodeBase* node = nullptr;
    // The model-view matrix the light was placed with.
    Matrix4<float> modelView;
};

// The fixed-function state of the drawing pass: the appearance of the object being drawn (materials,
// line, fill and point properties, texture units) and the lights, clip planes and fog of the scene.
// Lights and clip planes are counted from 0 (GL_LIGHT0, GL_CLIP_PLANE0). Every operation needs the render
// context current.
class OpenGLDrawState {
public:
    // What an object's appearance recorded; cleared before every object.
    struct Appearance {
        const Material* material = nullptr;
        const TwoSidedMaterial* twoSidedMaterial = nullptr;
        const NodeBase* textureTransform = nullptr;
        const NodeBase* multiTextureTransform = nullptr;
        const LineProperties* lineProperties = nullptr;
        const FillProperties* fillProperties = nullptr;
        uint32_t unitsBound = 0;
        uint32_t texCoordSets = 0;
        uint32_t texCoordUnits = 0;
        bool multiTexture = false;
        // Components (1 to 4) of the last texture image bound.
        int textureComponents = 3;
        // A material or a shader program was met.
        bool lit = false;
    };

    // Reads the GL's limits of lights, clip planes and line widths; until then no light or clip plane is
    // switched on. `textureUnits` is the number of fixed-function texture units the engine uses.
    void QueryLimits(int32_t textureUnits);
    int32_t GetLightLimit() const { return m_lightLimit; }
    int32_t GetClipPlaneLimit() const { return m_clipPlaneLimit; }

    // --- Appearance ------------------------------------------------------------------------------
    void ResetObject();
    Appearance& GetAppearance() { return m_appearance; }
    const Appearance& GetAppearance() const { return m_appearance; }
    // The program the shape's shader bound; 0 for none.
    void SetProgram(uint32_t program);
    uint32_t GetProgram() const { return m_program; }
    // While on, every shape is drawn with this opacity (shadow pass).
    void SetAlphaOverride(bool on, float alpha) {
        m_alphaOverride = on;
        m_overrideAlpha = alpha;
    }

    // 1 - the override alpha while it is on, else the material's transparency, else 0.
    float GetTransparency() const;
    // Lit material state of a filled shape, or unlit white without a material. A face is given only the
    // values that differ from what it was last given here.
    void ApplyMaterial();
    // After the GL's materials changed behind this state (a popped lighting attribute, colour tracking,
    // drawing by others between scenes): the next material is loaded whole.
    void ForgetMaterials();
    // Unlit colour from the material's emissive colour (screen text).
    void ApplyUnlitColor();
    // Around geometry with per-vertex colours: the colours stand for the diffuse (and, with an ambient
    // intensity above 0, the ambient) colour, the light ambients scaled by the intensity.
    void BeginColorMaterial(float ambientIntensity);
    void EndColorMaterial(float ambientIntensity);
    void ScaleLightAmbients(float factor);
    void RestoreLightAmbients();
    // Width, stipple and colour of unlit lines.
    void ApplyLineProperties();
    // False when the geometry is not to be drawn. Sets the material itself for filled faces.
    bool ApplyFillProperties(HatchPatternSource* hatches);
    // Size, attenuation and fade threshold of points; null resets them, another node type changes nothing.
    void ApplyPointProperties(const NodeBase* properties);
    // Switches off what the fill properties switched on for one geometry.
    void EndFill();
    // Loads the texture matrix of the active unit.
    void LoadTextureMatrix(const Matrix4<float>& matrix);

    // --- Lights, clip planes, fog ----------------------------------------------------------------
    // Places the light with its model-view matrix (which stays loaded); false when it is off, no light or
    // no slot is left.
    bool ApplyLight(const NodeBase& light, const Matrix4<float>& modelView);
    // The headlight on the next slot, placed at the eye (the model-view matrix becomes the identity).
    bool AddHeadlight();
    void ResetLightsAndClipPlanes();
    void DisableLightsFrom(int32_t first);
    void DisableClipPlanesFrom(int32_t first);
    int32_t GetNextLight() const { return m_nextLight; }
    int32_t GetNextClipPlane() const { return m_nextClipPlane; }
    const std::vector<EnabledLight>& GetEnabledLights() const { return m_enabledLights; }
    // An enabled ClipPlane node in the current model-view space; false when none was switched on.
    bool ApplyClipPlane(const NodeBase& clipPlane);
    // A range of 0 leaves fog as it was.
    void ApplyFog(FogInterface& fog);
    void DisableFog();
    // Fog from the geometry's fog coordinates instead of the eye depth, or back; called in pairs.
    void UseFogCoordinates(bool on);
    // After glPopAttrib of the fog: the GL restores the fog's mode and range but not the distance they
    // were loaded for.
    static void RestoreFogDistance();

private:
    // What a face of the GL holds; invalid until set here or after ForgetMaterials.
    struct LoadedFace {
        FaceMaterial values;
        bool valid = false;

        bool Holds(const FaceMaterial& material) const;
    };

    // Fog coordinates and programs take the fog as the nodes give it, a distance ahead with the range as
    // written, instead of the signed eye depth; counted, as both can be in use at once.
    void HoldFogDistanceAhead(bool on);
    void TurnFogRange();

    void SetFaceMaterial(uint32_t face, const FaceMaterial& material);
    int TextureSituation() const;
    bool HoldsLitMaterial(const MaterialInput& input, int texture) const;

    Appearance m_appearance;
    LoadedFace m_loadedFront;
    LoadedFace m_loadedBack;
    // What both faces were last loaded from by a single-sided material; valid until a face is set again.
    MaterialInput m_loadedInput;
    int m_loadedTexture = 0;
    bool m_loadedInputValid = false;
    uint32_t m_program = 0;
    int32_t m_fogDistanceAheadHolds = 0;
    bool m_fogTurnedAhead = false;
    bool m_alphaOverride = false;
    float m_overrideAlpha = 0.0f;
    bool m_stippleActive = false;
    int32_t m_textureUnits = 0;

    int32_t m_nextLight = 0;
    int32_t m_lightLimit = 0;
    std::vector<std::array<float, 4>> m_lightAmbients;
    std::vector<EnabledLight> m_enabledLights;
    int32_t m_nextClipPlane = 0;
    int32_t m_clipPlaneLimit = 0;
    float m_minLineWidth = 1.0f;
    float m_maxLineWidth = 1.0f;
};

} // namespace core
