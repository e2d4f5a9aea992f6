// The frame's hearing walk: the sounds it hands the audio engine, from the world and from a loaded Inline's
// scene, and the engine's frame still closed in a world with no sound at all.
#include "runtime/support/RuntimeTestEnv.h"

#include "core/module/AudioEngineBase.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/scene/RootContext.h"
#include "nodes/sound/AudioClip.h"
#include "nodes/structure/Inline.h"
#include "runtime/SoundHearing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace {

class RecordingAudioEngine : public core::AudioEngineBase {
public:
    void SetTransform(const core::Matrix4<float>&) override {}
    void BeginHearing() override { ++begun; }
    void Commit() override { ++committed; }
    void UpdateSounds() override {}
    void ApplySettings() override {}
    void ClearSounds() override {}
    void RenderSound2D(core::NodeBase* sound) override { heard.push_back(sound); }
    void RenderSound(core::NodeBase* sound) override { heard.push_back(sound); }

    int begun = 0;
    int committed = 0;
    std::vector<core::NodeBase*> heard;
};

std::vector<core::NodeBase*> HearOnce(runtimetest::RuntimeTestEnv& env, RecordingAudioEngine& engine,
                                      bool& asked) {
    engine.heard.clear();
    core::SoundHearing::Run(*env.world, &env.Scenes(), [&](bool ask) -> core::AudioEngineBase* {
        asked = ask;
        return &engine;
    });
    return engine.heard;
}

TEST(SoundHearingTest, SoundsOfTheWorldAndOfItsLoadedInlinesAreHeard) {
    runtimetest::RuntimeTestEnv env(
        "#X3D V3.3 utf8\nPROFILE Full\n"
        "Transform { translation 1 0 0 children DEF Near Sound { source AudioClip { } } }\n"
        "DEF In Inline { url \"inner.wrl\" }\n",
        ".x3dv");
    std::ofstream(env.home.Root() + "/inner.wrl")
        << "#VRML V2.0 utf8\nGroup { children [ Shape { geometry Box { } } DEF Far Sound { } ] }\n";
    RecordingAudioEngine engine;
    bool asked = false;
    EXPECT_EQ(HearOnce(env, engine, asked), std::vector<core::NodeBase*>{env.Node("Near")});
    EXPECT_TRUE(asked);

    auto& embedded = static_cast<core::Inline&>(*env.Node("In"));
    ASSERT_TRUE(embedded.LoadContent());
    core::Inline::ActivateLoadedInlines(*env.world);
    ASSERT_EQ(embedded.GetState(), core::Inline::StateInUse);
    const std::vector<core::NodeBase*> heard = HearOnce(env, engine, asked);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0], env.Node("Near"));
    EXPECT_EQ(heard[1]->GetNodeType(), core::NodeTypeSound);
}

TEST(SoundHearingTest, AWorldWithoutSoundsStillClosesTheEnginesFrame) {
    runtimetest::RuntimeTestEnv env(
        "#VRML V2.0 utf8\nSound { }\nTransform { children Shape { geometry Box { } } }\n");
    RecordingAudioEngine engine;
    bool asked = false;
    EXPECT_EQ(HearOnce(env, engine, asked).size(), 1u);
    // The last sound leaves the world: the engine still hears an empty frame, so what played stops.
    core::NodeBase* sound = env.world->GetChildren().GetNode(0);
    ASSERT_EQ(sound->GetNodeType(), core::NodeTypeSound);
    env.world->GetChildren().RemoveNode(sound);
    EXPECT_FALSE(env.world->AnyListed(core::RootContext::SoundList));
    EXPECT_TRUE(HearOnce(env, engine, asked).empty());
    EXPECT_FALSE(asked);
    EXPECT_EQ(engine.begun, 2);
    EXPECT_EQ(engine.committed, 2);
}

} // namespace

namespace {

// A mono 16-bit PCM file of `frames` silent samples at `rate` per second.
void WriteSilentWav(const std::string& path, uint32_t rate, uint32_t frames) {
    std::ofstream out(path, std::ios::binary);
    auto word = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.put(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    out << "RIFF";
    word(36 + frames * 2, 4);
    out << "WAVEfmt ";
    word(16, 4);
    word(1, 2);
    word(1, 2);
    word(rate, 4);
    word(rate * 2, 4);
    word(2, 2);
    word(16, 2);
    out << "data";
    word(frames * 2, 4);
    for (uint32_t i = 0; i < frames; ++i)
        word(0, 2);
}

} // namespace

// A machine without sound has no audio engine; the clips it would hear still learn their length, once,
// for their own time model and for what the world routes from duration_changed (the audio player's time).
TEST(SoundHearingTest, WithoutAnEngineTheHeardClipsStillLearnTheirLength) {
    runtimetest::RuntimeTestEnv env;
    const std::string tone = env.home.Root() + "/tone.wav";
    WriteSilentWav(tone, 8000, 30000);
    runtimetest::RuntimeTestEnv world("#X3D V3.3 utf8\nPROFILE Full\n"
                                      "Sound { source DEF Placed AudioClip { url \"" + tone + "\" } }\n"
                                      "Sound2D { source DEF Flat AudioClip { url \"" + tone + "\" } }\n"
                                      "DEF Unheard AudioClip { url \"" + tone + "\" }\n",
                                      ".x3dv");
    int asked = 0;
    auto noEngine = [&](bool ask) -> core::AudioEngineBase* {
        asked += ask;
        return nullptr;
    };
    // A walk without a window measures nothing.
    core::SoundHearing::Run(*world.world, &world.Scenes(), noEngine);
    EXPECT_DOUBLE_EQ(static_cast<core::AudioClip&>(*world.Node("Placed")).GetDurationChangedField().GetValue(), -1);
    for (int frame = 0; frame < 2; ++frame)
        core::SoundHearing::Run(*world.world, &world.Scenes(), noEngine, true);
    EXPECT_EQ(asked, 3);
    for (const char* name : {"Placed", "Flat"}) {
        auto& clip = static_cast<core::AudioClip&>(*world.Node(name));
        EXPECT_DOUBLE_EQ(clip.GetDurationChangedField().GetValue(), 3.75) << name;
    }
    EXPECT_DOUBLE_EQ(static_cast<core::AudioClip&>(*world.Node("Unheard")).GetDurationChangedField().GetValue(), -1);
}
