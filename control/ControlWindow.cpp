#include "ControlWindow.h"

#include <X11/Xlib.h>
#include <cairo-xlib.h>
#include <cairo.h>

namespace control {

namespace {

// Points to pixels at the display resolution the toolkits assume.
constexpr double kPixelsPerInch = 96.0;
constexpr double kFontPoints = 18.0;

} // namespace

ControlWindow::~ControlWindow() {
    if (m_display)
        XCloseDisplay(m_display);
}

bool ControlWindow::Connect() {
    if (!m_display)
        m_display = XOpenDisplay(nullptr);
    return m_display != nullptr && m_window != 0;
}

void ControlWindow::TakeFocus() {
    if (!Connect())
        return;
    XWindowAttributes attributes{};
    // Only a window on screen can take the focus; asking for it earlier is an X error.
    if (!XGetWindowAttributes(m_display, static_cast<Window>(m_window), &attributes) ||
        attributes.map_state != IsViewable)
        return;
    XSetInputFocus(m_display, static_cast<Window>(m_window), RevertToParent, CurrentTime);
    XFlush(m_display);
}

void ControlWindow::PaintPlaceholder(const std::string& url) {
    if (!Connect())
        return;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(m_display, static_cast<Window>(m_window), &attributes))
        return;
    cairo_surface_t* surface = cairo_xlib_surface_create(m_display, static_cast<Window>(m_window), attributes.visual,
                                                         attributes.width, attributes.height);
    cairo_t* cairo = cairo_create(surface);
    DrawPlaceholder(cairo, 0, 0, attributes.width, attributes.height, url);
    cairo_destroy(cairo);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    XFlush(m_display);
}

void DrawPlaceholder(cairo_t* cairo, int x, int y, int width, int height, const std::string& url) {
    if (!cairo || cairo_status(cairo) != CAIRO_STATUS_SUCCESS)
        return;
    cairo_save(cairo);
    cairo_rectangle(cairo, x, y, width, height);
    cairo_set_source_rgb(cairo, 150 / 255.0, 150 / 255.0, 150 / 255.0);
    cairo_fill(cairo);
    cairo_select_font_face(cairo, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cairo, kFontPoints * kPixelsPerInch / 72.0);
    cairo_font_extents_t extents{};
    cairo_font_extents(cairo, &extents);
    cairo_set_source_rgb(cairo, 0, 0, 0);
    // (10, 10) is the top left of the text; cairo places the baseline.
    cairo_move_to(cairo, x + 10, y + 10 + extents.ascent);
    const std::string text = "Kelvra Player: " + url;
    cairo_show_text(cairo, text.c_str());
    cairo_restore(cairo);
}

} // namespace control
