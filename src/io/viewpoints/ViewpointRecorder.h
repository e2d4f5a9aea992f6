#pragma once

#include "core/module/SPtr.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace core {

class BrowserContext;
class NodeField;
struct RecordedViewpoint;
class RootNode;
class Viewpoint;

// The user's recorded camera poses of the current world: flights back to them, a tour over them,
// and their ".kvf" viewpoint file and VRML export. Shows a pose through a temporary Viewpoint of its
// own that it binds in the navigable scene; the scene graph never holds the records.
class ViewpointRecorder {
public:
    explicit ViewpointRecorder(BrowserContext* browser);
    ViewpointRecorder(const ViewpointRecorder&) = delete;
    ViewpointRecorder& operator=(const ViewpointRecorder&) = delete;
    virtual ~ViewpointRecorder();

    // Appends the file's viewpoints and answers the world it names (the file itself when it names
    // none); false when the file cannot be opened or is not well-formed.
    bool LoadViewpointFile(const std::string& path, std::string& worldUrl);
    bool SaveViewpointFile(const std::string& path);
    bool ExportVrml(const std::string& path);

    // A record of the current camera pose, owned by the caller; null without a navigable scene.
    std::unique_ptr<RecordedViewpoint> CaptureViewpoint() const;
    void AddViewpoint(std::unique_ptr<RecordedViewpoint> record);
    void Clear();

    // The caller checks 0 <= index < count.
    void GoToViewpoint(int32_t index);
    void GoToNextViewpoint();
    void StartTour();
    // One step of the tour, once per rendered frame.
    void UpdateTour();

    size_t GetCount() const { return m_viewpoints.size(); }
    const RecordedViewpoint& GetViewpoint(size_t index) const { return *m_viewpoints[index]; }
    int32_t GetCurrent() const { return m_current; }
    bool IsModified() const { return m_modified; }
    bool IsTourRunning() const { return m_tourRunning; }
    Viewpoint* GetTourViewpoint() const { return m_tourViewpoint.Get(); }

    static constexpr double kFlightSeconds = 1.0;
    static constexpr double kTourFlightSeconds = 3.0;

private:
    void _FlyTo(const RecordedViewpoint& record, double duration, bool tourStep);
    void _ReleaseTourViewpoint();
    std::string _WorldUrlFor(const std::string& viewpointFile) const;

    BrowserContext* m_browser;
    std::vector<std::unique_ptr<RecordedViewpoint>> m_viewpoints;
    bool m_modified = false;
    int32_t m_current = 0;
    bool m_tourRunning = false;
    SPtr<Viewpoint> m_tourViewpoint;
    // The temporary viewpoint's parent field lives in this root: kept alive until the viewpoint goes.
    SPtr<RootNode> m_tourRoot;
    NodeField* m_tourParent = nullptr;
};

} // namespace core
