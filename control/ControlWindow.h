#pragma once

#include <cstdint>
#include <string>

struct _XDisplay;
typedef struct _cairo cairo_t;

namespace control {

// The control's own hold on its X window: the keyboard focus and the placeholder picture. It talks to
// the display through a connection of its own, so it needs nothing of the embedding program's.
class ControlWindow {
public:
    explicit ControlWindow(uintptr_t window) : m_window(window) {}
    ~ControlWindow();
    ControlWindow(const ControlWindow&) = delete;
    ControlWindow& operator=(const ControlWindow&) = delete;

    uintptr_t Id() const { return m_window; }
    void TakeFocus();
    // Paints the placeholder over the whole window.
    void PaintPlaceholder(const std::string& url);

private:
    bool Connect();

    uintptr_t m_window;
    _XDisplay* m_display = nullptr;
};

// The picture of a control without a running engine: the bounds filled grey (150, 150, 150) and
// "Kelvra Player: " with the Url in an 18-point font at (10, 10), in black.
void DrawPlaceholder(cairo_t* cairo, int x, int y, int width, int height, const std::string& url);

} // namespace control
