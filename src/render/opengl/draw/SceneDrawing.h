#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/abstract/FogInterface.h"
#include "core/node/NodeBase.h"
#include "render/opengl/RenderRecords.h"
#include "render/opengl/draw/DrawState.h"
#include "render/opengl/draw/LightSelection.h"
#include "render/opengl/draw/OpenGLRenderVisitor.h"

namespace core {

// The GL steps of drawing a 3D render scene; the order and the light bookkeeping are in the templates below.
class OpenGLScene2D;

namespace scene_gl {
// 0 smooth, 1 flat, 2 wireframe, 3 vertices; fog off.
void BeginScene(uint8_t renderMode);
// Loads the scene's frustum or box and gives its matrix in GL element order.
void LoadProjection(const RenderProjection& projection, float glMatrix[16]);
void EndScene(const RenderProjection& projection);
// Queries whether any sample of each object's bounding box passes the depth test; true per visible one.
std::vector<bool> TestOcclusion(const std::vector<std::unique_ptr<OpenGLObject>>& objects);
void BeginTransparent(bool writeDepth);
void EndTransparent(bool writeDepth);
// Keeps a local fog's settings to the objects of its scope.
void PushFog();
void PopFog();
// A shape drawn through one parent only keeps its occlusion test away for `delay` frames.
void SetOcclusionRetest(const OpenGLObject& object, int32_t delay);
// A flat scene: its box as the projection, drawn in order without the depth test.
void BeginScene2D(const OpenGLScene2D& scene);
void EndScene2D();
// The scene's box as the projection and an identity model-view, nothing else.
void LoadOrtho2D(const OpenGLScene2D& scene);
// Blending and the alpha test on or off, their functions as they are.
void EnableBlending(bool on);
void PushModelView();
void PopModelView();
// The model-view matrix as GL holds it now.
Matrix4<float> CurrentModelView();
} // namespace scene_gl

// Draws the render scenes the preprocess walk fills. The scene types are the walk's: a 3D scene with its
// lights, opaque objects, occlusion candidates, light scopes (sub-scenes) and transparent objects, and
// scopes that chain to their parent. Each object is drawn through the visitor under its own matrix; when a
// scene has more lights than the fixed-function pipeline, every object gets the lights nearest to it.
template <class Scene3D, class SubScene3D> class SceneDrawing {
public:
    using Base = std::remove_pointer_t<decltype(std::declval<SubScene3D>().parent)>;

    explicit SceneDrawing(OpenGLRenderVisitor& visitor) : m_visitor(visitor), m_state(visitor.GetState()) {}

    // Draws and empties the scene.
    void Render(Scene3D& scene) {
        m_scene = &scene;
        scene_gl::BeginScene(scene.renderMode);
        m_visitor.SetSceneDrawn(false);
        RenderSceneView view;
        view.projection = m_projection;
        view.is3D = true;
        view.view = scene.viewMatrix;
        view.fog = AsFog(scene.fog);
        scene_gl::LoadProjection(scene.projection, m_projection);
        if (scene.background)
            m_visitor.DrawBackground(*scene.background, scene.viewMatrix, scene.projection.nearDistance,
                                     scene.projection.farDistance, scene.backgroundFlag);
        m_visitor.SetSceneView(view);
        m_state.ResetLightsAndClipPlanes();
        if (scene.fog)
            scene.fog->ConstAccept(m_visitor);
        if (scene.headlight)
            m_state.AddHeadlight();
        m_first = m_state.GetNextLight();
        m_slots = SceneLightSlots(m_state, scene.headlight);
        const auto lightCount = static_cast<int32_t>(scene.lights.size());
        const bool fits = lightCount <= m_slots;
        if (fits)
            for (const OpenGLLight& light : scene.lights)
                ApplySceneLight(light, m_state);
        for (const OpenGLObject& object : scene.objects)
            DrawOpaque(object, fits, scene);
        scene.objects.clear();

        if (!scene.occlusionObjects.empty()) {
            const std::vector<bool> visible = scene_gl::TestOcclusion(scene.occlusionObjects);
            for (size_t i = 0; i < scene.occlusionObjects.size(); ++i) {
                if (!visible[i])
                    continue;
                scene_gl::SetOcclusionRetest(*scene.occlusionObjects[i], m_visitor.GetOcclusionRetestDelay());
                DrawOpaque(*scene.occlusionObjects[i], fits, scene);
            }
            scene.occlusionObjects.clear();
        }

        for (auto& sub : scene.subScenes)
            RenderSubScene(*sub, lightCount);

        if (!scene.transparentObjects.empty()) {
            const bool writeDepth = m_visitor.GetUseDepthTransparency();
            scene_gl::BeginTransparent(writeDepth);
            // Farthest first: the camera looks down -z.
            std::stable_sort(scene.transparentObjects.begin(), scene.transparentObjects.end(),
                             [](const auto& a, const auto& b) { return a->key.z < b->key.z; });
            for (auto& object : scene.transparentObjects)
                DrawTransparent(*object, lightCount);
            scene.transparentObjects.clear();
            scene_gl::EndTransparent(writeDepth);
        }

        scene.subScenes.clear();
        scene.lights.clear();
        scene.fog = nullptr;
        scene.background = nullptr;
        m_visitor.SetSceneDrawn(true);
        // The view points into this object, which is gone after the scene.
        m_visitor.SetSceneView(RenderSceneView{});
        scene_gl::EndScene(scene.projection);
        m_scene = nullptr;
    }

    // Draws and empties a RenderGroup's scene where the group stands (the current model-view matrix): its
    // objects in collection order, then its light scopes, which choose the nearest lights when theirs do
    // not fit the slots; the group enables no lights of its own and draws no background.
    void RenderGroup(Scene3D& scene) {
        m_scene = &scene;
        m_inGroup = true;
        m_placement = scene_gl::CurrentModelView();
        m_first = m_state.GetNextLight();
        m_slots = SceneLightSlots(m_state, false);
        for (const OpenGLObject& object : scene.objects)
            Draw(object);
        scene.objects.clear();
        const auto lightCount = static_cast<int32_t>(scene.lights.size());
        for (auto& sub : scene.subScenes)
            RenderSubScene(*sub, lightCount);
        m_state.DisableLightsFrom(m_first);
        scene.subScenes.clear();
        scene.lights.clear();
        scene.fog = nullptr;
        scene.background = nullptr;
        m_visitor.SetSceneDrawn(true);
        m_scene = nullptr;
    }

private:
    static FogInterface* AsFog(NodeBase* node) { return dynamic_cast<FogInterface*>(node); }

    void Draw(const OpenGLObject& object) {
        if (!object.shape)
            return;
        if (!m_inGroup) {
            m_visitor.DrawObject(*object.shape, object.matrix);
            return;
        }
        scene_gl::PushModelView();
        m_visitor.DrawObjectInGroup(*object.shape, object.matrix);
        scene_gl::PopModelView();
    }

    // Inside a group a light's matrix is the group's own; placing a light loads its matrix.
    void ApplyLight(const OpenGLLight& light) {
        if (!m_inGroup) {
            ApplySceneLight(light, m_state);
            return;
        }
        if (!light.light)
            return;
        scene_gl::PushModelView();
        m_state.ApplyLight(*light.light, light.matrix * m_placement);
        scene_gl::PopModelView();
    }

    void ApplyNearest(std::vector<LightHolder>& holders) {
        if (!m_inGroup) {
            ApplyNearestLights(holders, m_state, m_slots);
            return;
        }
        std::stable_sort(holders.begin(), holders.end(), [](const LightHolder& a, const LightHolder& b) {
            return a.distanceSquared < b.distanceSquared;
        });
        const size_t n = std::min(holders.size(), static_cast<size_t>(std::max(m_slots, 0)));
        for (size_t i = 0; i < n; ++i)
            ApplyLight(*holders[i].light);
        holders.clear();
    }

    // A scope's lights first, then its parents' up to the scene's.
    void CollectChain(Base* scope, const Vec3<float>& point, std::vector<LightHolder>& out) {
        while (scope) {
            CollectLights(scope->lights, point, out);
            auto* sub = dynamic_cast<SubScene3D*>(scope);
            scope = sub ? sub->parent : nullptr;
        }
    }

    void DrawOpaque(const OpenGLObject& object, bool fits, Base& scope) {
        if (!fits) {
            std::vector<LightHolder> holders;
            CollectChain(&scope, object.eyePoint, holders);
            ApplyNearest(holders);
        }
        Draw(object);
        if (!fits)
            m_state.DisableLightsFrom(m_first);
    }

    // Fog of the scope or the nearest scope above it that has one; the scene's fog is on already. Shaders
    // see the same fog as the fixed pipeline.
    bool BeginScopeFog(SubScene3D* scope, FogInterface*& sceneFog) {
        while (scope) {
            if (scope->fog) {
                scene_gl::PushFog();
                scope->fog->ConstAccept(m_visitor);
                sceneFog = SetViewFog(AsFog(scope->fog));
                return true;
            }
            scope = dynamic_cast<SubScene3D*>(scope->parent);
        }
        return false;
    }

    // Answers the fog the view had.
    FogInterface* SetViewFog(FogInterface* fog) {
        RenderSceneView view = m_visitor.GetSceneView();
        FogInterface* previous = view.fog;
        view.fog = fog;
        m_visitor.SetSceneView(view);
        return previous;
    }

    void DrawScopeObjects(SubScene3D* scope) {
        while (scope) {
            for (const auto& object : scope->scopeObjects)
                Draw(*object);
            scope = dynamic_cast<SubScene3D*>(scope->parent);
        }
    }

    void ReapplySceneLights() {
        m_state.DisableLightsFrom(m_first);
        for (const OpenGLLight& light : m_scene->lights)
            ApplySceneLight(light, m_state);
    }

    void RenderSubScene(SubScene3D& scope, int32_t parentLights) {
        const int32_t nextLight = m_state.GetNextLight();
        const bool pushedFog = scope.fog != nullptr;
        FogInterface* outerFog = nullptr;
        if (pushedFog) {
            scene_gl::PushFog();
            scope.fog->ConstAccept(m_visitor);
            outerFog = SetViewFog(AsFog(scope.fog));
        }
        const int32_t nextClipPlane = m_state.GetNextClipPlane();
        for (const auto& object : scope.scopeObjects)
            Draw(*object);
        const int32_t total = parentLights + static_cast<int32_t>(scope.lights.size());
        const bool fits = total <= m_slots;
        if (fits) {
            for (const OpenGLLight& light : scope.lights)
                ApplyLight(light);
        } else {
            m_state.DisableLightsFrom(m_first);
        }
        for (const OpenGLObject& object : scope.objects)
            DrawOpaque(object, fits, scope);
        scope.objects.clear();
        for (auto& nested : scope.subScenes)
            RenderSubScene(*nested, total);
        // The parent's lights come back: as they were when they fit beside the scope's, else afresh.
        if (fits || m_slots < parentLights) {
            m_state.DisableLightsFrom(nextLight);
        } else {
            m_state.DisableLightsFrom(m_first);
            std::vector<LightHolder> holders;
            CollectChain(scope.parent, Vec3<float>(0, 0, 0), holders);
            for (const LightHolder& holder : holders)
                ApplyLight(*holder.light);
        }
        m_state.DisableClipPlanesFrom(nextClipPlane);
        if (pushedFog) {
            scene_gl::PopFog();
            SetViewFog(outerFog);
        }
    }

    template <class Transparent> void DrawTransparent(Transparent& object, int32_t sceneLights) {
        const int32_t nextLight = m_state.GetNextLight();
        const int32_t nextClipPlane = m_state.GetNextClipPlane();
        SubScene3D* scope = object.scope;
        bool pushedFog = false;
        FogInterface* outerFog = nullptr;
        bool ownSelection = false;
        if (scope) {
            DrawScopeObjects(scope);
            std::vector<LightHolder> holders;
            CollectChain(scope, object.key, holders);
            pushedFog = BeginScopeFog(scope, outerFog);
            const auto collected = static_cast<int32_t>(holders.size());
            if (m_slots < collected) {
                ownSelection = true;
                m_state.DisableLightsFrom(m_first);
                ApplyNearestLights(holders, m_state, m_slots);
            } else {
                // The scene's lights (listed last) are on already.
                for (int32_t i = 0; i < collected - sceneLights; ++i)
                    ApplySceneLight(*holders[static_cast<size_t>(i)].light, m_state);
            }
        } else if (m_slots < sceneLights) {
            ownSelection = true;
            m_state.DisableLightsFrom(m_first);
            std::vector<LightHolder> holders;
            CollectLights(m_scene->lights, object.key, holders);
            ApplyNearestLights(holders, m_state, m_slots);
        }
        if (object.node) {
            bool drawn = false;
            if constexpr (requires { object.particle; }) {
                if (object.particle != std::remove_reference_t<decltype(object)>::kWholeSystem) {
                    m_visitor.DrawParticle(*object.node, object.particle, object.matrix);
                    drawn = true;
                }
            }
            if (!drawn)
                m_visitor.DrawObject(*object.node, object.matrix);
        }
        m_state.DisableClipPlanesFrom(nextClipPlane);
        if (ownSelection && m_slots >= sceneLights)
            ReapplySceneLights();
        else
            m_state.DisableLightsFrom(nextLight);
        if (pushedFog) {
            scene_gl::PopFog();
            SetViewFog(outerFog);
        }
    }

    OpenGLRenderVisitor& m_visitor;
    OpenGLDrawState& m_state;
    Scene3D* m_scene = nullptr;
    bool m_inGroup = false;
    Matrix4<float> m_placement;
    int32_t m_first = 0;
    int32_t m_slots = 0;
    float m_projection[16] = {};
};

} // namespace core
