#include "runtime/TouchGestureInteractor.h"

#include "core/scene/SceneBase.h"
#include "runtime/BoundViewpoint.h"
#include "runtime/Avatar.h"
#include "runtime/NavigationProfile.h"
#include "runtime/SceneManager.h"
#include "services/Registry.h"

#include <cmath>

namespace core {

TouchGestureInteractor::TouchGestureInteractor(Registry* registry) : InteractorBase(registry), m_registry(registry) {
    LoadNavigationProfile();
}

TouchGestureInteractor::~TouchGestureInteractor() = default;

bool TouchGestureInteractor::LoadNavigationProfile() {
    ClearBindings();
    // The profile format has no touch entries: with a profile in the settings touch does not navigate.
    if (NavigationProfile::GetSource(*m_registry) == NavigationProfile::Source::Settings)
        return true;
    return CreateDefaultBindings(NavigationProfile::GetProfileNumber(*m_registry));
}

bool TouchGestureInteractor::CreateDefaultBindings(int) {
    ClearBindings();
    for (const char* name : {"WALK", "SLIDE", "EXAMINE", "FLY", "PAN", "LOOKAT", "TOUCH_EXAMINE", "TOUCH_PAN"}) {
        const int mode = m_registry->GetNavigationTypeId(name);
        if (mode < 0)
            continue;
        AddBinding(mode, 0, 100, 4);
        AddBinding(mode, 1, 500, 40);
    }
    return true;
}

void TouchGestureInteractor::AddBinding(int mode, int row, float zoom, float pan) {
    if (mode < 0 || row < 0 || row > 7)
        return;
    if (m_bindings.size() <= static_cast<size_t>(mode))
        m_bindings.resize(static_cast<size_t>(mode) + 1);
    auto& rows = m_bindings[static_cast<size_t>(mode)];
    if (rows.size() <= static_cast<size_t>(row))
        rows.resize(static_cast<size_t>(row) + 1);
    rows[static_cast<size_t>(row)] = Binding{true, zoom, pan};
}

void TouchGestureInteractor::Update() {
    // Gestures steer the scene under the fingers (the world's, or the input layer's); one without an
    // avatar keeps them queued.
    SceneBase* scene = m_registry->GetCurrentScene();
    auto* avatar = scene ? dynamic_cast<Avatar*>(scene->GetAvatar()) : nullptr;
    if (!avatar)
        return;
    const int mode = avatar->GetNavigationMode();
    auto* scenes = dynamic_cast<SceneManager*>(m_registry->GetSceneManager());
    if (scenes && avatar->HasDevice(Avatar::DeviceGesture) && mode >= 0 &&
        static_cast<size_t>(mode) < m_bindings.size() && !m_bindings[static_cast<size_t>(mode)].empty()) {
        const std::vector<Binding>& rows = m_bindings[static_cast<size_t>(mode)];
        const Binding binding = rows[NavigationProfile::ChooseRow(rows.size(), m_registry->modifierKeys)];
        const float s = avatar->speed * avatar->speedFactor;
        Vec3<float> translation;
        NavigationRotation rotation{};
        for (const TouchGesture& g : m_queue) {
            if (g.code == TouchGestureAnalyzer::Begin) {
                m_previousPosition = g.position;
                m_previousScale = -1.0f;
            } else if (g.code == TouchGestureAnalyzer::End) {
                m_previousScale = -1.0f;
            } else if (g.code == TouchGestureAnalyzer::Manipulate && !g.values.empty()) {
                const Vec2<float>& p = g.position;
                if (binding.set && binding.zoom != 0.0f) {
                    if (m_previousScale < 0.0f) {
                        const float fieldOfView = BoundViewpoint::Of(scene).FieldOfView(0.785398f);
                        const float t = std::tan(fieldOfView / 2.0f);
                        const float height = static_cast<float>(scene->GetViewportHeight());
                        const float a = height > 0.0f ? static_cast<float>(scene->GetViewportWidth()) / height : 1.0f;
                        m_zoomDirection = a > 1.0f ? Vec3<float>(p.x * t * a, p.y * t * a, -1.0f)
                                                   : Vec3<float>(p.x * t, p.y * t / a, -1.0f);
                    } else {
                        translation += m_zoomDirection * ((g.values[0] - m_previousScale) * s * binding.zoom);
                    }
                }
                if (binding.set && binding.pan != 0.0f) {
                    translation.x -= (p.x - m_previousPosition.x) * s * binding.pan;
                    translation.y -= (p.y - m_previousPosition.y) * s * binding.pan;
                }
                m_previousScale = g.values[0];
                m_previousPosition = p;
            }
        }
        scenes->MoveAvatar(avatar, translation, rotation);
    }
    m_queue.clear();
}

} // namespace core
