#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace core {

class BrowserContext;
struct RecordedViewpoint;

// The user's recorded camera poses of the current world: their capture from the navigable scene's
// avatar, their ".kvf" viewpoint file and their VRML export. Flights to them and tours over them are
// the runtime's (ViewpointTour); the scene graph never holds the records.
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

    size_t GetCount() const { return m_viewpoints.size(); }
    const RecordedViewpoint& GetViewpoint(size_t index) const { return *m_viewpoints[index]; }
    // The record last added or flown to; any value may be set, readers check the range.
    int32_t GetCurrent() const { return m_current; }
    void SetCurrent(int32_t index) { m_current = index; }
    bool IsModified() const { return m_modified; }

private:
    std::string _WorldUrlFor(const std::string& viewpointFile) const;

    BrowserContext* m_browser;
    std::vector<std::unique_ptr<RecordedViewpoint>> m_viewpoints;
    bool m_modified = false;
    int32_t m_current = 0;
};

} // namespace core
