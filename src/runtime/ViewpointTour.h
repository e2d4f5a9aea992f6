#pragma once

#include "core/module/SPtr.h"

#include <cstdint>

namespace core {

class NodeField;
class Registry;
class RootNode;
class Viewpoint;
class ViewpointRecorder;
struct RecordedViewpoint;

// Flies the navigable scene's avatar to the recorder's records, one on request or all of them as a
// tour. Shows a pose through a temporary Viewpoint of its own that it binds in that scene; the
// scene graph never holds the records.
class ViewpointTour {
public:
    ViewpointTour(Registry* registry, ViewpointRecorder& records);
    ViewpointTour(const ViewpointTour&) = delete;
    ViewpointTour& operator=(const ViewpointTour&) = delete;
    virtual ~ViewpointTour();

    // The caller checks 0 <= index < count.
    void GoToViewpoint(int32_t index);
    void GoToNextViewpoint();
    void StartTour();
    // One step of the tour, once per rendered frame.
    void UpdateTour();
    // Empties the records and takes the temporary viewpoint out of its scene.
    void Clear();

    bool IsTourRunning() const { return m_tourRunning; }
    Viewpoint* GetTourViewpoint() const { return m_tourViewpoint.Get(); }

    static constexpr double kFlightSeconds = 1.0;
    static constexpr double kTourFlightSeconds = 3.0;

private:
    void _FlyTo(const RecordedViewpoint& record, double duration, bool tourStep);
    void _ReleaseTourViewpoint();

    Registry* m_registry;
    ViewpointRecorder& m_records;
    bool m_tourRunning = false;
    SPtr<Viewpoint> m_tourViewpoint;
    // The temporary viewpoint's parent field lives in this root: kept alive until the viewpoint goes.
    SPtr<RootNode> m_tourRoot;
    NodeField* m_tourParent = nullptr;
};

} // namespace core
