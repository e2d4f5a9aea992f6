#include "platform/gtk/ProgramIcon.h"

#include <gtk/gtk.h>

#include <cmath>

namespace platform {

namespace {

constexpr int kIconSizes[] = {16, 24, 32, 48, 256};

void Polygon(cairo_t* cairo, const double (*points)[2], int count, double red, double green, double blue) {
    cairo_move_to(cairo, points[0][0], points[0][1]);
    for (int i = 1; i < count; ++i)
        cairo_line_to(cairo, points[i][0], points[i][1]);
    cairo_close_path(cairo);
    cairo_set_source_rgb(cairo, red, green, blue);
    cairo_fill_preserve(cairo);
    cairo_set_source_rgb(cairo, 0.05, 0.12, 0.27);
    cairo_stroke(cairo);
}

// A lit cube on a blue tile: drawn, not loaded, so that no picture file has to travel with the program.
void DrawProgramPicture(cairo_t* cairo, int size) {
    cairo_save(cairo);
    cairo_scale(cairo, size / 64.0, size / 64.0);

    const double radius = 10.0;
    cairo_new_sub_path(cairo);
    cairo_arc(cairo, 64 - radius - 1, radius + 1, radius, -M_PI / 2, 0);
    cairo_arc(cairo, 64 - radius - 1, 64 - radius - 1, radius, 0, M_PI / 2);
    cairo_arc(cairo, radius + 1, 64 - radius - 1, radius, M_PI / 2, M_PI);
    cairo_arc(cairo, radius + 1, radius + 1, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cairo);
    cairo_pattern_t* tile = cairo_pattern_create_linear(0, 0, 0, 64);
    cairo_pattern_add_color_stop_rgb(tile, 0, 0.16, 0.40, 0.78);
    cairo_pattern_add_color_stop_rgb(tile, 1, 0.05, 0.17, 0.40);
    cairo_set_source(cairo, tile);
    cairo_fill(cairo);
    cairo_pattern_destroy(tile);

    cairo_set_line_width(cairo, 1.5);
    cairo_set_line_join(cairo, CAIRO_LINE_JOIN_ROUND);
    const double top[][2] = {{32, 10}, {52, 21}, {32, 32}, {12, 21}};
    const double left[][2] = {{12, 21}, {32, 32}, {32, 55}, {12, 44}};
    const double right[][2] = {{32, 32}, {52, 21}, {52, 44}, {32, 55}};
    Polygon(cairo, top, 4, 0.95, 0.96, 0.99);
    Polygon(cairo, left, 4, 0.62, 0.77, 1.00);
    Polygon(cairo, right, 4, 0.36, 0.56, 0.88);
    cairo_restore(cairo);
}

GdkPixbuf* TakePicture(cairo_surface_t* surface, int size) {
    cairo_surface_flush(surface);
    GdkPixbuf* picture = gdk_pixbuf_get_from_surface(surface, 0, 0, size, size);
    cairo_surface_destroy(surface);
    return picture;
}

GdkPixbuf* DrawProgramIcon(int size) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cairo = cairo_create(surface);
    DrawProgramPicture(cairo, size);
    cairo_destroy(cairo);
    return TakePicture(surface, size);
}

} // namespace

void SetProgramIcon(void* window) {
    if (!window)
        return;
    GList* pictures = nullptr;
    for (int size : kIconSizes)
        if (GdkPixbuf* picture = DrawProgramIcon(size))
            pictures = g_list_append(pictures, picture);
    gtk_window_set_icon_list(GTK_WINDOW(window), pictures);
    g_list_free_full(pictures, g_object_unref);
}

void* DrawProgramPicture(int size) {
    return size > 0 ? DrawProgramIcon(size) : nullptr;
}

void* DrawFileFormatIcon(int size, const char* format) {
    if (size <= 0 || !format)
        return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cairo = cairo_create(surface);
    DrawProgramPicture(cairo, size);
    // A white band with the format's name, fitted to the picture's width.
    const double band = size * 0.34;
    cairo_rectangle(cairo, 0, size - band, size, band);
    cairo_set_source_rgba(cairo, 1.0, 1.0, 1.0, 0.92);
    cairo_fill(cairo);
    cairo_select_font_face(cairo, "Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cairo, band * 0.8);
    cairo_text_extents_t extents;
    cairo_text_extents(cairo, format, &extents);
    const double scale = extents.width > size * 0.9 ? size * 0.9 / extents.width : 1.0;
    cairo_translate(cairo, (size - extents.width * scale) / 2 - extents.x_bearing * scale,
                    size - band / 2 - (extents.height / 2 + extents.y_bearing) * scale);
    cairo_scale(cairo, scale, scale);
    cairo_move_to(cairo, 0, 0);
    cairo_set_source_rgb(cairo, 0.05, 0.12, 0.27);
    cairo_show_text(cairo, format);
    cairo_destroy(cairo);
    return TakePicture(surface, size);
}

std::string EncodeIconPng(int size, const char* format) {
    auto* picture = static_cast<GdkPixbuf*>(format ? DrawFileFormatIcon(size, format) : DrawProgramPicture(size));
    if (!picture)
        return std::string();
    gchar* bytes = nullptr;
    gsize length = 0;
    std::string png;
    if (gdk_pixbuf_save_to_buffer(picture, &bytes, &length, "png", nullptr, nullptr))
        png.assign(bytes, length);
    g_free(bytes);
    g_object_unref(picture);
    return png;
}

} // namespace platform
