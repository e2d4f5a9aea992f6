#include "runtime/CursorManager.h"

#include "runtime/CursorArt.h"
#include "runtime/CursorChoice.h"

#include <algorithm>
#include <cmath>

namespace core {

CursorManager::CursorManager(CursorDevice& device) : m_device(device) {}

void CursorManager::LoadCursors() {
    for (const int32_t id : CursorArtIds())
        _Cursor(id);
}

uintptr_t CursorManager::_Cursor(int32_t id) {
    auto found = m_cursors.find(id);
    if (found == m_cursors.end()) {
        // Made when first shown: most never are, and each costs the window a picture on the display.
        CursorImage image;
        found = m_cursors.emplace(id, DrawCursorArt(id, image) ? m_device.MakeCursor(image) : 0).first;
    }
    return found->second;
}

void CursorManager::_Show(int32_t id) {
    const uintptr_t cursor = _Cursor(id);
    if (cursor == 0)
        return;
    _ShowHandle(cursor);
    m_shownId = id;
}

void CursorManager::_ShowHandle(uintptr_t cursor) {
    m_chosen = true;
    m_chosenCursor = cursor;
    if (m_hidden)
        return;
    if (cursor)
        m_device.ShowCursor(cursor);
    else
        m_device.ShowWaitCursor();
}

void CursorManager::SetHidden(bool hidden) {
    if (hidden == m_hidden)
        return;
    m_hidden = hidden;
    if (hidden)
        m_device.HideCursor();
    else if (m_chosen)
        _ShowHandle(m_chosenCursor);
    else
        SetDefaultCursor();
}

void CursorManager::SetDefaultCursor() {
    _Show(CursorChoice::Cross);
}

void CursorManager::SetWaitCursor() {
    _ShowHandle(0);
    m_shownId = 0;
}

void CursorManager::UpdateCursor(int32_t userCursor, int32_t nodeType, bool leftHeld, float dragAngle) {
    std::vector<bool> loaded;
    loaded.reserve(m_userCursors.size());
    for (const uintptr_t cursor : m_userCursors)
        loaded.push_back(cursor != 0);
    // The choice takes angles in [0, 360); anything else, NaN included, is brought into it or dropped.
    float angle = std::isfinite(dragAngle) ? std::fmod(dragAngle, 360.0f) : 0.0f;
    if (angle < 0.0f)
        angle += 360.0f;
    const CursorChoice::Choice choice = CursorChoice::Choose(userCursor, loaded, nodeType, leftHeld, angle);
    if (choice.userCursor >= 0) {
        _ShowHandle(m_userCursors[static_cast<size_t>(choice.userCursor)]);
        m_shownId = 0;
        return;
    }
    if (choice.cursor != CursorChoice::Unchanged)
        _Show(choice.cursor);
}

void CursorManager::LoadUserCursors(const std::vector<std::string>& paths) {
    if (paths.size() < m_userCursorPaths.size() ||
        !std::equal(m_userCursorPaths.begin(), m_userCursorPaths.end(), paths.begin())) {
        m_userCursors.clear();
        m_userCursorPaths.clear();
    }
    for (size_t i = m_userCursors.size(); i < paths.size(); ++i) {
        m_userCursors.push_back(m_device.LoadCursorFile(paths[i]));
        m_userCursorPaths.push_back(paths[i]);
    }
}

} // namespace core
