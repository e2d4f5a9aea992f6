/*
 * Loads a world, runs it for a given time at a fixed step and writes the last drawn frame to a PNG
 * file. TakeSnapshot applies the settings, loads, and only after a successful load creates the
 * engine and steps the world; WriteRgbPng then stores the captured pixels. Failures come back as a
 * SnapshotResult, and the log is collected on every path.
 */
#include "driver/Snapshot.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/scene/RootNode.h"
#include "core/scene/SceneManagerBase.h"
#include "driver/WorldLoadReport.h"
#include "render/opengl/OpenGLRenderEngine.h"

namespace worldload {

namespace {

constexpr double kFrameStep = 1.0 / 60.0;
// GL_RGB, the engine's capture format.
constexpr unsigned int kCaptureRgb = 0x1907;

} // namespace

bool WriteRgbPng(const std::string& path, const unsigned char* bottomUpRgb, int width, int height) {
    // TakeSnapshot passes the captured frame on unchecked, so a missing or empty one is turned
    // away here, before a file is created.
    if (!bottomUpRgb || width <= 0 || height <= 0)
        return false;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool written = false;
    // libpng reports an error by jumping back to this setjmp with a non-zero value. The block is
    // then skipped, written stays false and the cleanup below still runs.
    if (png && info && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                     PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        const size_t rowBytes = static_cast<size_t>(width) * 3;
        // PNG stores the top row first, so the rows go out from last to first: 2, 1, 0 for a
        // height of 3. Rows must be packed without padding, 300 bytes for a width of 100.
        for (int row = height - 1; row >= 0; --row)
            png_write_row(png, bottomUpRgb + static_cast<size_t>(row) * rowBytes);
        png_write_end(png, nullptr);
        written = true;
    }
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    // A full disk shows at the close.
    if (std::fclose(file) != 0)
        written = false;
    if (!written)
        std::remove(path.c_str());
    return written;
}

SnapshotResult TakeSnapshot(const SnapshotOptions& options, std::string& log) {
    BrowserContext context;
    core::Registry& registry = context.registry;
    registry.SetDebugOutput(options.echoLog);
    for (const auto& [path, value] : options.settings)
        registry.SetSetting(path, value);
    // Applied after the settings, so for a path named in both, the flag is set last.
    for (const auto& [path, value] : options.flags)
        registry.SetSetting(path, value);
    core::SPtr<core::RootNode> world(new core::RootNode(&registry, nullptr));
    WorldLoadReport report;
    LoadWorldInto(context, *world, options.url, LoadOptions(), report);
    SnapshotResult result = SnapshotResult::Written;
    if (!report.loaded) {
        result = SnapshotResult::LoadFailed;
    } else {
        world->GetRootScene().SetViewportSize(options.width, options.height);
        ActivateWorld(context, *world, options.url);
        {
            core::OpenGLRenderEngine engine(&registry);
            if (!engine.Initialize(0, options.width, options.height)) {
                result = SnapshotResult::NoContext;
            } else {
                engine.SetCaptureFormat(kCaptureRgb);
                engine.SetCapture(true, options.width, options.height);
                // Each step is a player frame: the world runs (sensors, scripts, routes, the avatar), then
                // draws. The load's own moment is run twice without moving the clock, as the player's first
                // frames follow each other: the world learns its window's size and what its first drawing
                // loaded (an image's own size, which the image viewer shows it at).
                const long steps = std::lround(std::max(options.seconds, 0.0) / kFrameStep);
                // Half a second gives 30 steps, so the loop draws 32 frames: -1 and 0 with the
                // clock still, then 1 to 30. Zero or negative seconds still draw two.
                for (long step = -1; step <= steps; ++step) {
                    StepWorld(context, step > 0 ? kFrameStep : 0.0);
                    engine.BeginFrame();
                    engine.RenderFrame();
                }
                int width = 0, height = 0;
                const uint8_t* pixels = engine.GetCapturedFrame(width, height);
                // The pixels are written out before the engine is released.
                if (!WriteRgbPng(options.outputPath, pixels, width, height)) {
                    registry.LogError("Cannot write " + options.outputPath);
                    result = SnapshotResult::WriteFailed;
                }
                engine.Release();
            }
        }
        registry.SetCurrentScene(nullptr);
    }
    // The world is emptied before the log is taken, so lines logged during this teardown are still
    // included.
    context.scenes->Reset();
    world->GetChildren().Clear();
    TakeLog(registry, report);
    for (const std::string& line : report.logLines)
        log += line + '\n';
    if (!report.loaded)
        log += "load failed: " + options.url + '\n';
    return result;
}

} // namespace worldload
