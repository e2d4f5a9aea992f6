// The "UseGammaCorrection" META of either encoding switches the main render engine's sRGB framebuffer.
#include "io/x3d/X3DTestEnv.h"

#include "core/module/RenderEngineBase.h"

#include <gtest/gtest.h>

#include <optional>

namespace iotest {
namespace {

class SrgbEngine : public core::RenderEngineBase {
public:
    using RenderEngineBase::RenderEngineBase;
    void ResetCaches() override {}
    bool Initialize(uintptr_t, int, int) override { return true; }
    bool IsInitialized() override { return true; }
    bool Release() override { return true; }
    void ReleasePreprocessState() override {}
    void MakeCurrent() override {}
    void SwapBuffers() override {}
    void Resize(int, int) override {}
    void UpdateCaches() override {}
    void BeginFrame() override {}
    void RenderFrame() override {}
    void ApplySettings() override {}
    int GetTexturesEnabled() override { return 1; }
    void SetTexturesEnabled(int) override {}
    void SetCapture(bool, int, int) override {}
    const uint8_t* GetCapturedFrame(int&, int&) override { return nullptr; }
    void SetCaptureFormat(uint32_t) override {}
    void SetSeparateSpecularColor(bool) override {}
    void SetSRGBFramebuffer(bool on) override { srgb = on; }
    void SetOcclusionEnabled(int) override {}
    int GetOcclusionEnabled() override { return 0; }
    void BuildCaches(core::NodeBase*) override {}
    int GetFreeVertexBufferMemory() override { return 0; }
    int GetFreeTextureMemory() override { return 0; }
    int GetFreeRenderbufferMemory() override { return 0; }

    std::optional<bool> srgb;
};

TEST(GammaCorrectionMeta, BothEncodingsSwitchTheMainEngine) {
    const struct {
        const char* value; // null: no META at all
        std::optional<bool> srgb;
    } cases[] = {
        {"TRUE", true}, {"true", true}, {"FALSE", false},
        {"yes", false}, {"", false},    {nullptr, std::nullopt},
    };
    for (const bool xml : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(xml ? "x3d " : "vrml ") + (c.value ? c.value : "(none)"));
            X3DTestEnv env;
            SrgbEngine engine(&env.registry);
            env.registry.SetMainRenderEngine(&engine);
            std::string text;
            if (xml) {
                const std::string meta =
                    c.value ? std::string("<meta name='UseGammaCorrection' content='") + c.value + "'/>" : "";
                text = X3DTestEnv::Document("<Group/>", meta);
            } else {
                text = "#VRML V2.0 utf8\n";
                if (c.value)
                    text += std::string("META \"UseGammaCorrection\" \"") + c.value + "\"\n";
                text += "Group { }\n";
            }
            ASSERT_TRUE(env.LoadWorld(xml ? "gamma.x3d" : "gamma.wrl", text)) << env.registry.GetLogText();
            EXPECT_EQ(engine.srgb, c.srgb);
            env.registry.SetMainRenderEngine(nullptr);
        }
    }
}

} // namespace
} // namespace iotest
