// Draws the pictures of the media players' controls and writes them as uncompressed 32-bit DDS files:
// the panel behind the controls (512 x 128) and the button symbols (64 x 64, shown at 32 x 32), white
// shapes on a clear ground so that the buttons' materials tint them.
//   InterfacePictures FOLDER
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Point {
    double x;
    double y;
};

// Coverage of a shape at a point of the unit square, x to the right and y downwards.
using Shape = std::function<bool(double x, double y)>;

// Even-odd test: a ray runs from the point towards larger x, and each edge it crosses flips the
// answer. An empty polygon gives false, because the loop ends before the wrapped index in j is
// used.
bool InPolygon(const std::vector<Point>& polygon, double x, double y) {
    bool inside = false;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const Point& a = polygon[i];
        const Point& b = polygon[j];
        // Comparing both ends with the same strict test counts a corner shared by two edges once,
        // and rules out level edges, so the division never meets zero. For the play triangle at
        // (0.5, 0.5), the left edge crosses at x = 0.28, behind the point, and the lower edge at
        // 0.82, ahead of it: one flip, so inside.
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

// The corners move into the returned function, which therefore stays valid after the caller's list
// is gone.
Shape Polygon(std::vector<Point> polygon) {
    return [polygon = std::move(polygon)](double x, double y) { return InPolygon(polygon, x, y); };
}

Shape Box(double left, double top, double right, double bottom) {
    return [=](double x, double y) { return x >= left && x <= right && y >= top && y <= bottom; };
}

Shape Ring(double cx, double cy, double inner, double outer) {
    return [=](double x, double y) {
        const double d = std::hypot(x - cx, y - cy);
        return d >= inner && d <= outer;
    };
}

// A thick straight stroke from a to b.
Shape Stroke(Point a, Point b, double halfWidth) {
    return [=](double x, double y) {
        const double dx = b.x - a.x, dy = b.y - a.y;
        // The clamp keeps the nearest point on the segment, which rounds both ends of the stroke.
        // The ends a and b must differ, as the squared length is the divisor.
        const double t = std::clamp(((x - a.x) * dx + (y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
        return std::hypot(x - (a.x + t * dx), y - (a.y + t * dy)) <= halfWidth;
    };
}

Shape Union(std::vector<Shape> parts) {
    return [parts = std::move(parts)](double x, double y) {
        return std::any_of(parts.begin(), parts.end(), [&](const Shape& part) { return part(x, y); });
    };
}

// Both shapes are captured by value, so nested combinations own all they need. The hole's own
// border is cut away too.
Shape Without(Shape shape, Shape hole) {
    return [=](double x, double y) { return shape(x, y) && !hole(x, y); };
}

// Rows of BGRA from the top, 4 x 4 samples a pixel.
using Pixel = std::array<uint8_t, 4>;
using Colour = std::function<Pixel(double x, double y, double coverage)>;

std::vector<uint8_t> Draw(int width, int height, const Shape& shape, const Colour& colour) {
    std::vector<uint8_t> bgra;
    bgra.reserve(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
            int hits = 0;
            // Samples sit at 0.125, 0.375, 0.625 and 0.875 of the pixel on each axis, so 8 hits of
            // 16 give a coverage of 0.5.
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    hits +=
                        shape((column + (sx + 0.5) / 4.0) / width, (row + (sy + 0.5) / 4.0) / height) ? 1 : 0;
            const Pixel pixel = colour((column + 0.5) / width, (row + 0.5) / height, hits / 16.0);
            bgra.insert(bgra.end(), pixel.begin(), pixel.end());
        }
    return bgra;
}

// Shifting puts the low byte first whatever the host's byte order: 124 becomes 7C 00 00 00.
void PutLe32(std::vector<uint8_t>& bytes, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<uint8_t>(value >> shift));
}

// The magic and 31 header words make 128 bytes, so a word added or dropped below shifts every
// pixel. The caller must pass width x height x 4 bytes; the size is not checked here.
bool WriteDds(const std::string& path, int width, int height, const std::vector<uint8_t>& bgra) {
    std::vector<uint8_t> file = {'D', 'D', 'S', ' '};
    PutLe32(file, 124);
    PutLe32(file, 0x1 | 0x2 | 0x4 | 0x8 | 0x1000); // caps, height, width, pitch, pixel format
    PutLe32(file, static_cast<uint32_t>(height));
    PutLe32(file, static_cast<uint32_t>(width));
    PutLe32(file, static_cast<uint32_t>(width) * 4);
    for (int i = 0; i < 2 + 11; ++i) // depth, mip count, reserved
        PutLe32(file, 0);
    PutLe32(file, 32);
    PutLe32(file, 0x40 | 0x1); // RGB with alpha
    PutLe32(file, 0);
    PutLe32(file, 32);
    // Red, green, blue, alpha: read as little-endian words, these masks match the B, G, R, A byte
    // order that Draw emits.
    for (uint32_t mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u})
        PutLe32(file, mask);
    PutLe32(file, 0x1000); // a texture
    for (int i = 0; i < 4; ++i)
        PutLe32(file, 0);
    file.insert(file.end(), bgra.begin(), bgra.end());
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return false;
    const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    // fclose comes first so that the file is closed even after a short write, and its result
    // counts because buffered bytes may fail only then.
    return std::fclose(out) == 0 && written;
}

// Only alpha follows coverage; clear pixels stay white, so blending with neighbours brings in no
// dark fringe.
Pixel White(double, double, double coverage) {
    return {255, 255, 255, static_cast<uint8_t>(std::lround(coverage * 255.0))};
}

// A rounded panel, lighter at the top, with a brighter rim.
std::vector<uint8_t> Panel(int width, int height) {
    // Scaling x by the aspect, 4 for 512 x 128, makes units equal on both axes and the corners
    // circular.
    const double aspect = static_cast<double>(width) / height;
    const auto roundedBox = [aspect](double inset) {
        return [aspect, inset](double x, double y) {
            const double r = 0.3;
            const double px = x * aspect, py = y;
            // The point is clamped to a core rectangle and must lie within r of it. Each clamp
            // needs its low bound at or below its high one: with inset 0.06, y runs from 0.36 to
            // 0.64.
            const double cx = std::clamp(px, inset + r, aspect - inset - r);
            const double cy = std::clamp(py, inset + r, 1.0 - inset - r);
            return std::hypot(px - cx, py - cy) <= r;
        };
    };
    const Shape outer = roundedBox(0.02);
    const Shape inner = roundedBox(0.06);
    return Draw(width, height, outer, [&inner](double x, double y, double coverage) -> Pixel {
        // The rim is decided once, at the pixel's centre, so only the outer edge is smoothed by
        // coverage.
        const bool rim = !inner(x, y);
        const auto grey = static_cast<uint8_t>(rim ? 235 : std::lround(200 - 90 * y));
        return {grey, grey, grey, static_cast<uint8_t>(std::lround(coverage * (rim ? 255.0 : 215.0)))};
    });
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: InterfacePictures FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    const Shape play = Polygon({{0.28, 0.18}, {0.82, 0.5}, {0.28, 0.82}});
    const Shape pause = Union({Box(0.26, 0.2, 0.43, 0.8), Box(0.57, 0.2, 0.74, 0.8)});
    const Shape forward = Union({Polygon({{0.12, 0.24}, {0.5, 0.5}, {0.12, 0.76}}),
                                 Polygon({{0.5, 0.24}, {0.88, 0.5}, {0.5, 0.76}})});
    const Shape back = [forward](double x, double y) { return forward(1.0 - x, y); };
    // Three quarters of a ring, its open end carrying an arrowhead.
    const Shape loop =
        Union({Without(Ring(0.5, 0.5, 0.22, 0.33), Polygon({{0.5, 0.5}, {1.0, 0.0}, {1.0, 0.5}})),
               Polygon({{0.66, 0.36}, {0.98, 0.36}, {0.82, 0.58}})});
    // The roof overlaps the walls between 0.46 and 0.48 to leave no seam, and the door runs past
    // the base at 0.86 so that it is open below.
    const Shape home =
        Without(Union({Polygon({{0.5, 0.12}, {0.9, 0.48}, {0.1, 0.48}}), Box(0.2, 0.46, 0.8, 0.86)}),
                Box(0.42, 0.6, 0.58, 0.87));
    const Shape zoom = Union({Ring(0.42, 0.42, 0.18, 0.27), Stroke({0.6, 0.6}, {0.86, 0.86}, 0.07)});
    const std::pair<const char*, Shape> symbols[] = {{"play", play},    {"pause", pause}, {"frew", back},
                                                     {"ffwd", forward}, {"loop", loop},   {"home", home},
                                                     {"zoom", zoom}};
    bool ok = WriteDds(folder + "/frame.dds", 512, 128, Panel(512, 128));
    // WriteDds stands left of the && so that one failed file does not keep the others from being
    // written.
    for (const auto& [name, shape] : symbols)
        ok = WriteDds(folder + "/" + name + ".dds", 64, 64, Draw(64, 64, shape, White)) && ok;
    if (!ok)
        std::fprintf(stderr, "InterfacePictures: cannot write the pictures into %s\n", folder.c_str());
    return ok ? 0 : 1;
}
