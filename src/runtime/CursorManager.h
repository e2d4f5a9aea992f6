#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace core {

struct CursorImage;

// What the window offers the cursor manager: cursors made from pictures or read from files (0 when that
// failed), which the window keeps as long as it lives, and the cursor shown over its view.
class CursorDevice {
public:
    virtual ~CursorDevice() = default;
    virtual uintptr_t MakeCursor(const CursorImage& image) = 0;
    virtual uintptr_t LoadCursorFile(const std::string& path) = 0;
    virtual void ShowCursor(uintptr_t cursor) = 0;
    virtual void ShowWaitCursor() = 0;
    // No pointer over the view until another cursor is shown.
    virtual void HideCursor() = 0;
};

// Chooses the cursor of the render window: the cursor a world's script selected, the hand of the sensor
// or anchor under the pointer, the arrow of the drag direction while the left button is held, or the cross.
class CursorManager {
public:
    explicit CursorManager(CursorDevice& device);

    // Makes all the program's own cursors now; without it each is made when first shown.
    void LoadCursors();
    void SetDefaultCursor();
    void SetWaitCursor();
    // userCursor: the world's selected cursor (1-based, 0 none); nodeType: the sensor or anchor type under
    // the pointer (-1 none); dragAngle: the drag's direction in degrees, 0 right and 90 up.
    void UpdateCursor(int32_t userCursor, int32_t nodeType, bool leftHeld, float dragAngle);
    // Loads the files beyond those loaded already; earlier ones are kept as they are. A list that does not
    // begin with the loaded files is another world's: its cursors replace them all.
    void LoadUserCursors(const std::vector<std::string>& paths);
    // A world's script hides the pointer over the view: the choices go on but none is shown until the
    // pointer is shown again, which brings back the cursor last chosen.
    void SetHidden(bool hidden);
    bool IsHidden() const { return m_hidden; }

    // The cursor id last shown (615 the cross, 0 a user cursor or the wait cursor); for the window's checks.
    int32_t GetShownId() const { return m_shownId; }
    size_t GetUserCursorCount() const { return m_userCursors.size(); }

private:
    // The program's own cursor of that id, made on first use; 0 when it has none or it could not be made.
    uintptr_t _Cursor(int32_t id);
    void _Show(int32_t id);
    // Shows the cursor (0: the wait cursor) unless the pointer is hidden, and keeps it for showing later.
    void _ShowHandle(uintptr_t cursor);

    CursorDevice& m_device;
    std::map<int32_t, uintptr_t> m_cursors;
    std::vector<uintptr_t> m_userCursors;
    std::vector<std::string> m_userCursorPaths;
    int32_t m_shownId = 0;
    bool m_hidden = false;
    bool m_chosen = false;
    uintptr_t m_chosenCursor = 0;
};

} // namespace core
