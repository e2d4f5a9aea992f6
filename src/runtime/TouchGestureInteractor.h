#pragma once

#include "core/math/Vec2.h"
#include "core/math/Vec3.h"
#include "core/module/InteractorBase.h"
#include "runtime/TouchGestureAnalyzer.h"

#include <vector>

namespace core {

class Registry;

// Touch navigation: the gesture analyzer queues its gestures here, and once a frame the two-finger
// manipulations among them move the navigated avatar. Spreading or pinching moves it along a zoom
// direction fixed at the start of each manipulation; shifting both fingers pans it so the scene follows.
class TouchGestureInteractor : public InteractorBase {
public:
    struct Binding {
        bool set = false;
        float zoom = 1.0f;
        float pan = 1.0f;
    };

    explicit TouchGestureInteractor(Registry* registry);
    ~TouchGestureInteractor() override;

    bool LoadNavigationProfile() override;
    bool CreateDefaultBindings(int profile);
    int GetType() const { return 3; }
    void Update() override;

    void OnGesture(const TouchGesture& gesture) { m_queue.push_back(gesture); }
    void AddBinding(int mode, int row, float zoom, float pan);
    void ClearBindings() { m_bindings.clear(); }
    size_t GetQueuedCount() const { return m_queue.size(); }

private:
    Registry* m_registry;
    std::vector<TouchGesture> m_queue;
    std::vector<std::vector<Binding>> m_bindings;
    float m_previousScale = -1.0f;
    Vec2<float> m_previousPosition;
    Vec3<float> m_zoomDirection;
};

} // namespace core
