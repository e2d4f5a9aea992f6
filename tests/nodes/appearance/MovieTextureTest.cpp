#include "AppearanceTestEnv.h"

#include "core/fields/MFString.h"
#include "core/fields/SF.h"
#include "core/scene/NodeList.h"
#include "nodes/appearance/MovieTexture.h"
#include "render/caches/MovieTextureAudioRenderCache.h"
#include "render/caches/MovieTextureRenderCache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace core;
using namespace core::appearance_test;

namespace {

// Records the seeks and answers a fixed fraction; tells when it is gone.
class FakeRenderCache : public MovieTextureRenderCache {
public:
    FakeRenderCache(std::vector<std::pair<float, bool>>& seeks, bool& gone) : m_seeks(seeks), m_gone(gone) {}
    ~FakeRenderCache() override { m_gone = true; }
    int GetFrameWidth() const override { return 320; }
    int GetFrameHeight() const override { return 240; }
    float Seek(float position, bool loop) override {
        m_seeks.emplace_back(position, loop);
        return 0.5f;
    }

private:
    std::vector<std::pair<float, bool>>& m_seeks;
    bool& m_gone;
};

class FakeAudioCache : public MovieTextureAudioRenderCache {
public:
    explicit FakeAudioCache(bool& gone) : m_gone(gone) {}
    ~FakeAudioCache() override { m_gone = true; }

private:
    bool& m_gone;
};

// A movie in a running scene: events arrive at the registry's event time, frames call Update.
struct MovieFixture {
    MovieFixture() {
        movie = env.Make<MovieTexture>("MovieTexture");
        env.root->GetChildren().AddNode(movie.Get());
        events.Watch(movie->GetIsActiveField(), "isActive");
        events.Watch(*movie->GetStopTime(), "stopTime");
        events.Watch(movie->speed, "speed");
        events.Watch(*movie->GetStartTime(), "startTime");
        events.Watch(movie->playbackFraction, "playbackFraction");
    }
    ~MovieFixture() { env.root->GetChildren().Clear(); }

    void At(double time) { env.registry.SetEventTime(time); }
    void Frame(double time) {
        At(time);
        movie->Update();
    }
    void SetTime(const char* field, double value) {
        SF<double> v(value);
        AppearanceTestEnv::Set(*movie, field, v);
    }
    void SetFloat(const char* field, float value) {
        SF<float> v(value);
        AppearanceTestEnv::Set(*movie, field, v);
    }
    void AttachCaches() {
        movie->SetRenderCache(std::make_unique<FakeRenderCache>(seeks, renderGone));
        movie->SetAudioCache(std::make_unique<FakeAudioCache>(audioGone));
    }
    // Starts a movie of the given length at time 10.
    void Start(float duration) {
        movie->SetDuration(duration);
        SetTime("startTime", 10);
        Frame(10);
        events.Take();
    }

    EventLog events;
    AppearanceTestEnv env;
    SPtr<MovieTexture> movie;
    std::vector<std::pair<float, bool>> seeks;
    bool renderGone = false;
    bool audioGone = false;
};

TEST(MovieTextureTest, AParentPutsTheMovieOnTheFrameListOnceAndDestructionTakesItOff) {
    MovieFixture f;
    const NodeList& list = f.env.root->GetFrameList(RootContext::TimeDependentList);
    EXPECT_TRUE(list.Contains(f.movie.Get()));
    const size_t count = list.GetCount();
    f.env.root->GetCreatedNodes().AddNode(f.movie.Get()); // a second parent changes nothing
    EXPECT_EQ(list.GetCount(), count);
    f.env.root->GetCreatedNodes().Clear();
    f.env.root->GetChildren().Clear();
    EXPECT_TRUE(list.Contains(f.movie.Get())); // it still runs until it is gone
    const NodeBase* gone = f.movie.Get();
    f.movie = SPtr<MovieTexture>();
    EXPECT_FALSE(list.Contains(gone));
}

TEST(MovieTextureTest, PlaysThroughItsCycleAndBackwardsAtNegativeSpeed) {
    MovieFixture f;
    f.SetFloat("speed", -1);
    f.Start(4);
    EXPECT_TRUE(f.movie->GetIsActiveField().GetValue());
    f.Frame(11);
    EXPECT_FLOAT_EQ(f.movie->GetFraction(), 0.25f);
    EXPECT_FLOAT_EQ(f.movie->GetPosition(), 0.75f);

    // While it plays, new speed and start times are dropped without an event.
    f.SetFloat("speed", 2);
    f.SetTime("startTime", 50);
    EXPECT_EQ(f.movie->speed.GetValue(), -1.0f);
    EXPECT_EQ(f.movie->GetStartTime()->GetValue(), 10.0);
    EXPECT_EQ(f.events.Take(), std::vector<std::string>{});
}

TEST(MovieTextureTest, StopTimeWhileActive) {
    struct Case {
        const char* what;
        double stop;
        bool stops;
        std::vector<std::string> events;
    };
    const std::vector<Case> cases = {
        {"at the start time: ignored", 10, false, {}},
        {"after now: waits for it", 20, false, {"stopTime"}},
        {"at now: stops in the same event", 13, true, {"isActive", "stopTime", "playbackFraction"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MovieFixture f;
        f.AttachCaches();
        SF<bool> loop(true);
        AppearanceTestEnv::Set(*f.movie, "loop", loop);
        f.Start(2);
        f.At(13);
        f.SetTime("stopTime", c.stop);
        EXPECT_EQ(f.movie->GetIsActiveField().GetValue(), !c.stops);
        EXPECT_EQ(f.events.Take(), c.events);
        if (!c.stops)
            continue;
        // Three seconds of two-second cycles: half way through the second cycle.
        EXPECT_FLOAT_EQ(f.movie->GetFraction(), 0.5f);
        EXPECT_EQ(f.seeks, (std::vector<std::pair<float, bool>>{{0.5f, true}}));
        EXPECT_EQ(f.movie->playbackFraction.GetValue(), 0.5f);
    }
}

TEST(MovieTextureTest, LoopOffWhilePlayingFinishesTheCycle) {
    MovieFixture f;
    SF<bool> on(true);
    SF<bool> off(false);
    AppearanceTestEnv::Set(*f.movie, "loop", on);
    f.Start(2);
    f.Frame(13);
    AppearanceTestEnv::Set(*f.movie, "loop", off);
    EXPECT_TRUE(f.movie->GetFinishCycle());
    f.Frame(13.5);
    EXPECT_TRUE(f.movie->GetIsActiveField().GetValue());
    f.Frame(14.2);
    EXPECT_FALSE(f.movie->GetIsActiveField().GetValue());
}

// A cycle of zero length gives the movie nothing to play; speed 0 makes a cycle that never ends, which
// starts and holds its place.
TEST(MovieTextureTest, ZeroDurationPlaysNothingAndZeroSpeedHolds) {
    struct Case {
        float duration;
        float speed;
        bool plays;
    };
    for (const Case& c : {Case{0, 1, false}, Case{0, 0, false}, Case{3, 0, true}, Case{-1, 0, true}}) {
        SCOPED_TRACE(std::to_string(c.duration) + " s at speed " + std::to_string(c.speed));
        MovieFixture f;
        f.SetFloat("speed", c.speed);
        f.movie->SetDuration(c.duration);
        f.SetTime("startTime", 10);
        f.At(11);
        EXPECT_EQ(f.movie->Update(), c.plays);
        EXPECT_EQ(f.movie->GetIsActiveField().GetValue(), c.plays);
        const float held = f.movie->GetPosition();
        f.Frame(500);
        EXPECT_EQ(f.movie->GetIsActiveField().GetValue(), c.plays);
        EXPECT_EQ(f.movie->GetPosition(), held);
        EXPECT_TRUE(std::isfinite(held));
        f.At(600);
        f.SetTime("stopTime", 550);
        EXPECT_FALSE(f.movie->GetIsActiveField().GetValue());
        EXPECT_TRUE(std::isfinite(f.movie->GetFraction()));
    }
    // Known to be 0 only once it plays: a stop must not cut a cycle of no length into NaN.
    MovieFixture f;
    f.SetTime("startTime", 10);
    f.Frame(10.5);
    ASSERT_TRUE(f.movie->GetIsActiveField().GetValue());
    f.movie->SetDuration(0);
    f.At(12);
    f.SetTime("stopTime", 11);
    EXPECT_FALSE(f.movie->GetIsActiveField().GetValue());
    EXPECT_TRUE(std::isfinite(f.movie->GetFraction()));
    EXPECT_TRUE(std::isfinite(f.movie->GetPosition()));
}

TEST(MovieTextureTest, NewUrlReleasesTheCachesAndForgetsTheDuration) {
    MovieFixture f;
    f.AttachCaches();
    EXPECT_EQ(f.movie->GetImageWidth(), 320);
    f.movie->SetDuration(8);
    f.movie->SetDuration(9); // the first report stays
    EXPECT_EQ(f.movie->GetDuration(), 8.0f);
    EXPECT_EQ(f.movie->GetDurationChangedField().GetValue(), 8.0);

    SPtr<MovieTexture> copy(static_cast<MovieTexture*>(f.movie->Clone(nullptr, nullptr)));
    EXPECT_EQ(copy->GetDuration(), 8.0f);
    EXPECT_EQ(copy->GetRenderCache(), nullptr);
    EXPECT_EQ(copy->GetImageWidth(), -1);

    MFString url(std::vector<std::string>{"movie.mpg"});
    AppearanceTestEnv::Set(*f.movie, "url", url);
    EXPECT_EQ(f.movie->url.GetCount(), 1u);
    EXPECT_TRUE(f.renderGone);
    EXPECT_TRUE(f.audioGone);
    EXPECT_EQ(f.movie->GetImageWidth(), -1);
    f.movie->SetDuration(9);
    EXPECT_EQ(f.movie->GetDuration(), 9.0f);
}

} // namespace
