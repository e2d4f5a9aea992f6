// Movie frames of 1920 x 1080 (32-bit, blue byte first) going to a texture: through the video pusher
// (memory staging) and the pixel-buffer pusher (the decoder thread writes pixel buffers on a context of its
// own), each with the decoder's copy on a thread of its own as a pushing decoder makes it and the upload on
// the render thread, against a bare glTexSubImage2D loop of the same frames in the same run. Frames per
// second are the items per second. Needs an X display (Xvfb will do).
#include <GL/glew.h>

#include "core/module/ImageFormat.h"
#include "render/opengl/OpenGLRenderEngine.h"
#include "render/opengl/draw/VideoPusher.h"
#include "render/opengl/draw/VideoPusherPBO.h"
#include "services/Registry.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace core;

constexpr int kVideoUploadWidth = 1920;
constexpr int kVideoUploadHeight = 1080;

struct VideoUploadContext {
    VideoUploadContext() : frame(static_cast<size_t>(kVideoUploadWidth) * kVideoUploadHeight * 4, 0x80) {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display)
            return;
        engine = std::make_unique<OpenGLRenderEngine>(&registry);
        if (!engine->Initialize(0, 64, 64)) {
            engine.reset();
            return;
        }
        engine->MakeCurrent();
    }
    ~VideoUploadContext() { engine.reset(); }

    Registry registry;
    std::unique_ptr<OpenGLRenderEngine> engine;
    std::vector<uint8_t> frame;
};

// A decoder thread copies frames as fast as it can while each iteration uploads the latest one.
void RunVideoPusherFrames(benchmark::State& state, VideoUploadContext& context, VideoPusher& pusher) {
    if (!pusher.Initialize(kImageFormatBGRX, kVideoUploadWidth, kVideoUploadHeight)) {
        state.SkipWithError("pusher not made");
        return;
    }
    std::atomic<bool> running{true};
    std::thread decoder([&] {
        while (running.load(std::memory_order_relaxed))
            pusher.CopyVideoFrame(context.frame.data(), kVideoUploadWidth, kVideoUploadHeight);
    });
    int64_t uploads = 0;
    for (auto _ : state) {
        // One drawn frame: the latest decoded frame goes up, and the GL has finished with it.
        while (!pusher.UploadFrame())
            std::this_thread::yield();
        glFinish();
        ++uploads;
    }
    running = false;
    decoder.join();
    state.SetItemsProcessed(uploads);
}

void BM_VideoPusherFrames(benchmark::State& state) {
    VideoUploadContext context;
    if (!context.engine) {
        state.SkipWithError("no X display");
        return;
    }
    VideoPusher pusher;
    RunVideoPusherFrames(state, context, pusher);
}
BENCHMARK(BM_VideoPusherFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VideoPusherPBOFrames(benchmark::State& state) {
    VideoUploadContext context;
    if (!context.engine) {
        state.SkipWithError("no X display");
        return;
    }
    std::string failure;
    auto pusher = VideoPusherPBO::Create(context.engine->GetRenderContext(), failure);
    if (!pusher) {
        state.SkipWithError(failure.c_str());
        return;
    }
    RunVideoPusherFrames(state, context, *pusher);
}
BENCHMARK(BM_VideoPusherPBOFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareTexSubImageFrames(benchmark::State& state) {
    VideoUploadContext context;
    if (!context.engine) {
        state.SkipWithError("no X display");
        return;
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, kVideoUploadWidth, kVideoUploadHeight, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    for (auto _ : state) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kVideoUploadWidth, kVideoUploadHeight, GL_BGRA, GL_UNSIGNED_BYTE,
                        context.frame.data());
        glFinish();
    }
    glDeleteTextures(1, &texture);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BareTexSubImageFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
