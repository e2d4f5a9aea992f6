#pragma once

#include "render/opengl/RenderBackend.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// Hands out buffer and texture names and checks nothing else: for tests where the caches' own work, or
// what is read from them, is under test.
class CountingBackend : public core::RenderBackend {
public:
    void BeginFrame() override {}
    void EndFrame() override {}
    Handle CreateBuffer(const void*, size_t) override { return ++next; }
    Handle CreateTexture(const TextureImage&) override { return ++next; }
    Handle CreateProgram(const ProgramSource&, std::string&) override { return 0; }
    Handle CreateTarget(int32_t, int32_t, bool) override { return 0; }
    void Submit(const std::vector<DrawCommand>&) override {}
    bool ReadTargetRgb(Handle, int32_t&, int32_t&, std::vector<uint8_t>&) override { return false; }
    void Release(Resource, Handle) override {}

    Handle next = 0;
};

} // namespace testsupport
