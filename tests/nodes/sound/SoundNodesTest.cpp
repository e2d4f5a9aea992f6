#include "nodes/interaction/InteractionTestEnv.h"

#include "core/fields/FieldCodes.h"
#include "core/fields/MFURL.h"
#include "core/nodetable/FieldData.h"
#include "nodes/sound/AudioClip.h"
#include "nodes/sound/Sound.h"
#include "nodes/sound/Sound2D.h"
#include "nodes/sound/SoundNodeClasses.h"
#include "nodes/structure/StructureNodeClasses.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace core;
using namespace core::interaction_test;

namespace {

namespace F = FieldCode;
constexpr int kInit = AccessCode::InitializeOnly;
constexpr int kInOut = AccessCode::InputOutput;
constexpr int kOut = AccessCode::OutputOnly;

using Events = std::vector<std::string>;

NodeFactoryList SoundTestClasses() {
    NodeFactoryList list;
    AddSoundNodeClasses(list);
    AddStructureNodeClasses(list);
    return list;
}

// A running world with the sound and grouping node classes; Frame steps the clock and the per-frame lists.
struct SoundTestEnv : testsupport::NodeTestEnv {
    SoundTestEnv() : NodeTestEnv(SoundTestClasses()) {}
    ~SoundTestEnv() { world->GetChildren().Clear(); }

    template <class T> SPtr<T> Add(std::string_view name) {
        SPtr<T> node = Make<T>(name);
        if (node)
            world->GetChildren().AddNode(node.Get());
        return node;
    }
    void Frame(double now) {
        registry.SetFrameTime(static_cast<float>(now - m_last));
        registry.SetEventTime(now);
        m_last = now;
        FrameWalks::UpdateTimeDependents(*world);
        world->DeliverRoutes();
        world->EndCascade();
    }

private:
    double m_last = 0;
};

struct EntryRow {
    const char* name;
    int type;
    int access;
    const char* initial;
};

struct TableRow {
    const char* node;
    int number;
    std::vector<int> types;
    std::vector<EntryRow> entries;
};

TEST(SoundNodesTest, FieldTablesInOrderWithTheirDefaults) {
    SoundTestEnv env;
    const TableRow tables[] = {
        {"Sound",
         189,
         {33, 6, 52},
         {{"direction", F::SFVec3f, kInOut, "0 0 1"},
          {"intensity", F::SFFloat, kInOut, "1"},
          {"location", F::SFVec3f, kInOut, "0 0 0"},
          {"maxBack", F::SFFloat, kInOut, "10"},
          {"maxFront", F::SFFloat, kInOut, "10"},
          {"minBack", F::SFFloat, kInOut, "1"},
          {"minFront", F::SFFloat, kInOut, "1"},
          {"priority", F::SFFloat, kInOut, "0"},
          {"source", F::SFNode, kInOut, "?"},
          {"spatialize", F::SFBool, kInit, "TRUE"},
          {"metadata", F::SFNode, kInOut, "?"}}},
        {"Sound2D",
         190,
         {33, 6, 52},
         {{"intensity", F::SFFloat, kInOut, "1"},
          {"location", F::SFVec2f, kInOut, "0 0"},
          {"source", F::SFNode, kInOut, "?"},
          {"spatialize", F::SFBool, kInit, "TRUE"},
          {"metadata", F::SFNode, kInOut, "?"}}},
        {"AudioClip",
         5,
         {62, 33, 59, 53},
         {{"description", F::SFString, kInOut, ""},
          {"loop", F::SFBool, kInOut, "FALSE"},
          {"pitch", F::SFFloat, kInOut, "1"},
          {"startTime", F::SFTime, kInOut, "0"},
          {"stopTime", F::SFTime, kInOut, "0"},
          {"url", F::MFURL, kInOut, "?"},
          {"duration_changed", F::SFTime, kOut, "-1"},
          {"isActive", F::SFBool, kOut, "FALSE"},
          {"pauseTime", F::SFTime, kInOut, "0"},
          {"resumeTime", F::SFTime, kInOut, "0"},
          {"isPaused", F::SFBool, kOut, "FALSE"},
          {"elapsedTime", F::SFTime, kOut, "0"},
          {"metadata", F::SFNode, kInOut, "?"},
          {"playbackFraction", F::SFFloat, kOut, "0"}}},
    };
    for (const TableRow& expected : tables) {
        SCOPED_TRACE(expected.node);
        const NodeData* data = env.table.GetNodeData(expected.number);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->GetName(), expected.node);
        ASSERT_EQ(data->GetEntryCount(), expected.entries.size());
        SPtr<NodeBase> node = env.Make(expected.node);
        ASSERT_TRUE(node);
        std::vector<int> types;
        node->GetTypes(types);
        EXPECT_EQ(types, expected.types);
        for (size_t i = 0; i < expected.entries.size(); ++i) {
            const EntryRow& row = expected.entries[i];
            SCOPED_TRACE(row.name);
            const FieldData* entry = data->GetEntry(static_cast<uint16_t>(i));
            EXPECT_EQ(entry->GetName(), row.name);
            EXPECT_EQ(entry->GetTypeCode(), row.type);
            EXPECT_EQ(entry->GetAccessCode(), row.access);
            EXPECT_EQ(ValueLog::Text(*node->GetField(static_cast<uint16_t>(i))), row.initial);
        }
    }
    // A Sound is never culled, so the walks reach it out of view; a Sound2D carries no such mark.
    EXPECT_TRUE(env.Make("Sound")->HasFlag(NodeBase::FlagPreprocess));
    EXPECT_FALSE(env.Make("Sound2D")->HasFlag(NodeBase::FlagPreprocess));
}

TEST(SoundNodesTest, SourceTakesSoundSourcesOnly) {
    SoundTestEnv env;
    SPtr<Sound> sound = env.Make<Sound>("Sound");
    SPtr<NodeBase> clip = env.Make("AudioClip");
    SPtr<NodeBase> group = env.Make("Group");
    SFGenericNode value(nullptr);
    value.SetNode(group.Get());
    testsupport::NodeTestEnv::Set(*sound, "source", value);
    EXPECT_EQ(sound->source.GetNode(), nullptr);
    SFGenericNode clipValue(nullptr);
    clipValue.SetNode(clip.Get());
    testsupport::NodeTestEnv::Set(*sound, "source", clipValue);
    EXPECT_EQ(sound->source.GetNode(), clip.Get());
}

TEST(SoundNodesTest, ShapeInputsMarkTheCacheAndOtherInputsDoNot) {
    SoundTestEnv env;
    SPtr<Sound> sound = env.Add<Sound>("Sound");
    ValueLog log;
    for (const char* field : {"direction", "location", "maxBack", "maxFront", "minBack", "minFront", "intensity",
                              "priority"})
        log.Watch(*sound, field);
    // Without a cache an input is only stored and sent.
    InteractionTestEnv::Put(*sound, "location", Vec3<float>(1, 2, 3));
    sound->SetRenderCache(std::make_unique<SoundRenderCache>());
    struct Case {
        const char* field;
        bool marks;
    };
    for (const Case c : {Case{"direction", true}, Case{"location", true}, Case{"maxBack", true},
                         Case{"maxFront", true}, Case{"minBack", true}, Case{"minFront", true},
                         Case{"intensity", false}, Case{"priority", false}}) {
        SCOPED_TRACE(c.field);
        sound->GetRenderCache()->updateNeeded = false;
        if (std::string(c.field) == "direction" || std::string(c.field) == "location")
            InteractionTestEnv::Put(*sound, c.field, Vec3<float>(0, 1, 0));
        else
            InteractionTestEnv::Put(*sound, c.field, 5.0f);
        EXPECT_EQ(sound->GetRenderCache()->updateNeeded, c.marks);
    }
    env.Frame(1);
    EXPECT_EQ(log.Take(), (Events{"location 1 2 3", "direction 0 1 0", "location 0 1 0", "maxBack 5", "maxFront 5",
                                  "minBack 5", "minFront 5", "intensity 5", "priority 5"}));
}

struct ClipFixture : ::testing::Test {
    ClipFixture() {
        clip = env.Add<AudioClip>("AudioClip");
        for (const char* field : {"isActive", "isPaused", "elapsedTime", "stopTime", "startTime", "pitch",
                                  "duration_changed", "playbackFraction", "url"})
            log.Watch(*clip, field);
    }

    SoundTestEnv env;
    SPtr<AudioClip> clip;
    ValueLog log;
};

TEST_F(ClipFixture, AClipWithoutALengthNeverRuns) {
    InteractionTestEnv::Put(*clip, "loop", true);
    for (double now : {1.0, 2.0, 3.0})
        env.Frame(now);
    EXPECT_EQ(clip->GetIsActiveField().GetValue(), false);
    EXPECT_EQ(log.Take(), Events{});
}

TEST_F(ClipFixture, PitchShortensTheCycleAndALoopRunsOn) {
    clip->SetDuration(10);
    InteractionTestEnv::Put(*clip, "pitch", 2.0f);
    InteractionTestEnv::Put(*clip, "loop", true);
    env.Frame(1);
    EXPECT_EQ(log.Take(), (Events{"duration_changed 10", "pitch 2", "isActive TRUE", "elapsedTime 0"}));
    // A cycle lasts 10 / 2 seconds: at 7 s the clip stands 2 s into its second cycle.
    env.Frame(7);
    EXPECT_FLOAT_EQ(clip->GetPosition(), 0.4f);
    EXPECT_EQ(log.Take(), (Events{"elapsedTime 6"}));
    // Pitch and start time are fixed while the clip runs.
    InteractionTestEnv::Put(*clip, "pitch", 1.0f);
    InteractionTestEnv::PutTime(*clip, "startTime", 3);
    env.Frame(7.5);
    EXPECT_EQ(log.Take(), (Events{"elapsedTime 6.5"}));
    EXPECT_FLOAT_EQ(clip->pitch.GetValue(), 2.0f);
}

// The cycle is the length over the pitch: pitch 0 makes it endless, so the clip starts and holds its place
// until stopped; a negative pitch or a length of 0 leaves it idle.
TEST_F(ClipFixture, PitchZeroRunsAnEndlessCycleAndANegativeOneNone) {
    const struct {
        float duration;
        float pitch;
        bool runs;
    } cases[] = {{10, 0, true}, {10, -1, false}, {0, 0, false}, {0, 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.duration) + " / " + std::to_string(c.pitch));
        SoundTestEnv fresh;
        SPtr<AudioClip> idle = fresh.Add<AudioClip>("AudioClip");
        idle->SetDuration(c.duration);
        InteractionTestEnv::Put(*idle, "pitch", c.pitch);
        InteractionTestEnv::PutTime(*idle, "startTime", 1);
        fresh.Frame(2);
        const float held = idle->GetPosition();
        fresh.Frame(500);
        EXPECT_EQ(idle->GetIsActiveField().GetValue(), c.runs);
        if (c.runs) {
            EXPECT_TRUE(std::isfinite(held));
            EXPECT_EQ(idle->GetPosition(), held);
            InteractionTestEnv::PutTime(*idle, "stopTime", 500);
            EXPECT_FALSE(idle->GetIsActiveField().GetValue());
            EXPECT_EQ(idle->GetPosition(), held);
        }
    }
}

TEST_F(ClipFixture, LoopTurnedOffFinishesTheCycle) {
    clip->SetDuration(2);
    InteractionTestEnv::Put(*clip, "loop", true);
    env.Frame(1);
    env.Frame(2.5);
    InteractionTestEnv::Put(*clip, "loop", false);
    log.Take();
    // Cycles run from the start time: the one under way ends at 4.
    env.Frame(3.9);
    EXPECT_TRUE(clip->GetIsActiveField().GetValue());
    env.Frame(4.1);
    EXPECT_FALSE(clip->GetIsActiveField().GetValue());
}

TEST_F(ClipFixture, StopTimeWhileRunning) {
    clip->SetDuration(4);
    InteractionTestEnv::PutTime(*clip, "startTime", 1);
    env.Frame(2);
    ASSERT_TRUE(clip->GetIsActiveField().GetValue());
    log.Take();
    // Before the start time: nothing changes and nothing is sent.
    InteractionTestEnv::PutTime(*clip, "stopTime", 0.5);
    env.Frame(2.5);
    EXPECT_EQ(log.Take(), (Events{"elapsedTime 0.5"}));
    // At once: inactive now, the position left where the time stood.
    InteractionTestEnv::PutTime(*clip, "stopTime", 2.5);
    EXPECT_EQ(log.Take(), (Events{"isActive FALSE", "stopTime 2.5"}));
    EXPECT_FLOAT_EQ(clip->GetPosition(), 0.375f);
    env.Frame(3);
    EXPECT_EQ(log.Take(), Events{});
}

TEST_F(ClipFixture, ANewUrlForgetsTheLengthAndTheCache) {
    clip->SetDuration(3);
    clip->SetRenderCache(std::make_unique<AudioClipRenderCache>());
    MFURL urls(env.world.Get());
    urls.AppendStrings({"b.wav"});
    testsupport::NodeTestEnv::Set(*clip, "url", urls);
    EXPECT_EQ(clip->GetRenderCache(), nullptr);
    EXPECT_EQ(clip->GetDuration(), -1.0f);
    ASSERT_EQ(clip->url.GetValue().size(), 1u);
    EXPECT_EQ(clip->url.GetValue()[0].url, "b.wav");
    // The fraction goes out only when it changes.
    clip->SetPlaybackFraction(0.25f);
    clip->SetPlaybackFraction(0.25f);
    EXPECT_EQ(log.Take(), (Events{"duration_changed 3", "url ?", "playbackFraction 0.25"}));
}

TEST_F(ClipFixture, ACopyKnowsTheLengthButStartsWithoutCache) {
    clip->SetDuration(3);
    clip->SetRenderCache(std::make_unique<AudioClipRenderCache>());
    SPtr<AudioClip> copy(static_cast<AudioClip*>(clip->Clone(nullptr, nullptr)));
    EXPECT_EQ(copy->GetDuration(), 3.0f);
    EXPECT_EQ(copy->GetRenderCache(), nullptr);
}

} // namespace
