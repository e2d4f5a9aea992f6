// A press on the geometry under an Anchor follows its links: a viewpoint of the world, the window's next
// world, the embedding page or the desktop.
#include "physics/picking/support/PickWorld.h"

#include "core/abstract/TouchSensorBase.h"
#include "core/abstract/ViewpointBase.h"
#include "core/fields/MFString.h"
#include "core/module/PluginBase.h"
#include "nodes/networking/Anchor.h"
#include "runtime/SceneFrame.h"
#include "services/support/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<std::string> anchorOpened;

bool RecordDesktopOpen(const std::string& url) {
    anchorOpened.push_back(url);
    return true;
}

struct HostRecord {
    std::vector<std::string> calls;
};

class RecordingHost : public core::PluginBase {
public:
    explicit RecordingHost(HostRecord& record) : m_record(record) {}
    bool Navigate(const std::string& url, const std::string& target) override {
        m_record.calls.push_back("navigate " + url + " [" + target + "]");
        return true;
    }
    bool OpenScriptUrl(const std::string& url) override {
        m_record.calls.push_back("script " + url);
        return true;
    }

private:
    HostRecord& m_record;
};

// Anchors around a box at the origin; the pointer at the centre presses it, (0.9, 0) misses it.
struct AnchorPress : ::testing::Test {
    AnchorPress() {
        anchorOpened.clear();
        core::Anchor::SetDesktopOpener(&RecordDesktopOpen);
        std::ofstream(world.env.home.Root() + "/second.wrl") << "#VRML V2.0 utf8\n";
    }
    ~AnchorPress() override { core::Anchor::SetDesktopOpener(nullptr); }

    bool Down(float x) { return world.intersector->ProcessPointer(x, 0, 1.0f, true, false); }
    bool Up(float x) { return world.intersector->ProcessPointer(x, 0, 1.0f, false, false); }
    core::Anchor& Link() { return dynamic_cast<core::Anchor&>(*world.env.Node("A")); }
    core::Registry& Registry() { return world.env.browser.registry; }
    std::string Second() const { return world.env.home.Root() + "/second.wrl"; }
    void SetUrls(const std::vector<std::string>& urls, const std::vector<std::string>& parameters = {}) {
        core::MFString value;
        value.GetValue() = urls;
        Link().SetUrlField(&value);
        value.GetValue() = parameters;
        Link().SetParameter(&value);
    }

    picktest::PickWorld world{"DEF Tour Viewpoint { position 0 0 50 }\n"
                              "DEF Box Transform { }\n"
                              "DEF A Anchor { url [ \"#Tour\" \"second.wrl\" ] "
                              "children Shape { geometry Box {} } }\n"};
};

TEST_F(AnchorPress, ViewpointEntryBindsItAndStopsThere) {
    core::ViewpointBase* tour = world.env.Viewpoint("Tour");
    ASSERT_FALSE(tour->GetIsBoundField().GetValue());
    EXPECT_FALSE(Down(0.9f));
    EXPECT_FALSE(tour->GetIsBoundField().GetValue());

    EXPECT_TRUE(Down(0));
    EXPECT_TRUE(tour->GetIsBoundField().GetValue());
    EXPECT_TRUE(tour->GetSetBindField().GetValue());
    EXPECT_TRUE(anchorOpened.empty());
    EXPECT_EQ(Registry().pendingRequests & core::Registry::kRequestLoadWorld, 0u);
}

TEST(AnchorPressWorlds, HoveringShowsTheDescriptionAndTheLinkCursorUntilThePointerLeaves) {
    picktest::PickWorld world("Anchor { description \"To the tour\" url \"#Tour\" "
                              "children Shape { geometry Box {} } }\n"
                              "Transform { translation -2.5 0 0 children [ TouchSensor {} "
                              "Shape { geometry Box {} } ] }\n");
    core::Registry& registry = world.env.browser.registry;
    world.intersector->ProcessPointer(0, 0, 1.0f, false, true);
    EXPECT_EQ(registry.GetStatusText(), "To the tour");
    EXPECT_EQ(registry.sensorUnderPointer, core::NodeTypeAnchor);
    // Straight onto a sensor group, then off everything.
    world.intersector->ProcessPointer(-0.67f, 0, 1.0f, false, true);
    EXPECT_EQ(registry.GetStatusText(), "");
    EXPECT_EQ(registry.sensorUnderPointer, core::NodeTypeTouchSensor);
    world.intersector->ProcessPointer(0, 0, 1.0f, false, true);
    EXPECT_EQ(registry.GetStatusText(), "To the tour");
    world.intersector->ProcessPointer(0.9f, 0, 1.0f, false, true);
    EXPECT_EQ(registry.GetStatusText(), "");
    EXPECT_EQ(registry.sensorUnderPointer, -1);
}

TEST(AnchorPressWorlds, ATouchSensorBesideTheAnchorHearsTheSamePress) {
    picktest::PickWorld world("DEF Tour Viewpoint { position 0 0 50 }\n"
                              "Anchor { url \"#Tour\" children [ DEF T TouchSensor {} Shape { geometry Box {} } ] }\n");
    EXPECT_TRUE(world.intersector->ProcessPointer(0, 0, 1.0f, true, false));
    EXPECT_TRUE(world.env.Viewpoint("Tour")->GetIsBoundField().GetValue());
    EXPECT_TRUE(dynamic_cast<core::TouchSensorBase&>(*world.env.Node("T")).GetIsActiveField().GetValue());
}

TEST_F(AnchorPress, UnknownOrNonViewpointNamesFallThroughToTheNextEntry) {
    for (const char* name : {"#Nobody", "#Box"}) {
        SCOPED_TRACE(name);
        anchorOpened.clear();
        SetUrls({name, "", "missing.wrl", "second.wrl"});
        Down(0);
        Up(0);
        EXPECT_FALSE(world.env.Viewpoint("Tour")->GetIsBoundField().GetValue());
        EXPECT_EQ(anchorOpened, std::vector<std::string>{Second()});
    }
}

TEST_F(AnchorPress, TargetDecidesBetweenTheWindowAndTheDesktop) {
    struct Case {
        std::vector<std::string> parameters;
        bool loadsInWindow;
    };
    const Case cases[] = {
        {{}, false},
        {{"foo", "target=_blank"}, false},
        {{"target=_self"}, true},
        {{"target=standalone"}, true},
        {{"target= _self"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameters.empty() ? std::string("none") : c.parameters.back());
        anchorOpened.clear();
        Registry().pendingRequests = 0;
        Registry().pendingUrl.clear();
        SetUrls({"second.wrl"}, c.parameters);
        EXPECT_TRUE(Down(0));
        Up(0);
        if (c.loadsInWindow) {
            EXPECT_TRUE(anchorOpened.empty());
            EXPECT_NE(Registry().pendingRequests & core::Registry::kRequestLoadWorld, 0u);
            EXPECT_EQ(Registry().pendingUrl, Second());
        } else {
            EXPECT_EQ(anchorOpened, std::vector<std::string>{Second()});
            EXPECT_EQ(Registry().pendingRequests & core::Registry::kRequestLoadWorld, 0u);
        }
    }
}

// A link with a fragment is no jump in this world: the fragment goes with the link, and names the viewpoint
// of the world it loads.
TEST_F(AnchorPress, ALinkKeepsItsFragmentForTheWorldItLoads) {
    for (const bool inWindow : {true, false}) {
        SCOPED_TRACE(inWindow ? "the window" : "the desktop");
        anchorOpened.clear();
        Registry().pendingUrl.clear();
        SetUrls({"second.wrl#Tour"}, inWindow ? std::vector<std::string>{"target=_self"} : std::vector<std::string>{});
        EXPECT_TRUE(Down(0));
        Up(0);
        EXPECT_FALSE(world.env.Viewpoint("Tour")->GetIsBoundField().GetValue());
        if (inWindow)
            EXPECT_EQ(Registry().pendingUrl, Second() + "#Tour");
        else
            EXPECT_EQ(anchorOpened, std::vector<std::string>{Second() + "#Tour"});
    }
}

TEST_F(AnchorPress, OnePressFollowsTheLinkOnceHoweverLongItIsHeld) {
    SetUrls({"second.wrl"});
    EXPECT_TRUE(Down(0));
    EXPECT_TRUE(Down(0.01f));
    EXPECT_TRUE(Down(0));
    EXPECT_EQ(anchorOpened.size(), 1u);
    Up(0);
    Down(0);
    EXPECT_EQ(anchorOpened.size(), 2u);
}

TEST_F(AnchorPress, UnreachableLinksDoNothing) {
    SetUrls({"missing.wrl", "#"}, {"target=_self"});
    Down(0);
    EXPECT_TRUE(anchorOpened.empty());
    EXPECT_EQ(Registry().pendingRequests & core::Registry::kRequestLoadWorld, 0u);
    EXPECT_FALSE(world.env.Viewpoint("Tour")->GetIsBoundField().GetValue());
}

// Mail and FTP addresses answer no reachability probe: they go to the desktop as written.
TEST_F(AnchorPress, MailAndFtpLinksGoToTheDesktopUnprobed) {
    for (const std::string link : {"mailto:someone@example.org", "ftp://127.0.0.1:1/file.txt"}) {
        anchorOpened.clear();
        SetUrls({link, "second.wrl"});
        EXPECT_TRUE(Down(0));
        Up(0);
        EXPECT_EQ(anchorOpened, std::vector<std::string>{link});
    }
}

TEST_F(AnchorPress, EmbeddedEveryLinkGoesToTheHostWithItsTarget) {
    HostRecord host;
    Registry().SetPlugin(new RecordingHost(host));
    SetUrls({"javascript:go()", "second.wrl"});
    Down(0);
    Up(0);
    SetUrls({"missing.wrl", "second.wrl"}, {"target=standalone"});
    Down(0);
    Up(0);
    SetUrls({"second.wrl"});
    Down(0);
    Up(0);
    Registry().SetPlugin(nullptr);
    const std::vector<std::string> expected = {"script javascript:go()",
                                               "navigate " + Second() + " [standalone]",
                                               "navigate " + Second() + " []"};
    EXPECT_EQ(host.calls, expected);
    EXPECT_TRUE(anchorOpened.empty());
    EXPECT_EQ(Registry().pendingRequests & core::Registry::kRequestLoadWorld, 0u);
}

// Remote entries are probed on a worker: the press returns at once, frames go on, and the frame after
// the server answers follows the first entry that exists, falling through as a blocking probe would.
TEST_F(AnchorPress, RemoteProbesNeverHoldTheFrame) {
    testsupport::LoopbackHttpServer server;
    testsupport::LoopbackHttpServer::Response missing, there;
    missing.status = 404;
    missing.held = there.held = true;
    server.Route("/missing.wrl", missing);
    server.Route("/there.wrl", there);
    world.env.world->SetState(core::RootNode::StateCachesBuilt);
    const auto frame = [&] {
        core::SceneFrame::Run(Registry(), world.env.Scenes(), *world.env.world);
    };
    const auto framesUntil = [&](const std::function<bool()>& done) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done() && std::chrono::steady_clock::now() < limit) {
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return done();
    };
    core::ViewpointBase* tour = world.env.Viewpoint("Tour");
    {
        // A press on an Anchor destroyed while its probe runs leaves nothing behind to follow.
        picktest::PickWorld gone("Anchor { url \"" + server.Url("/there.wrl") +
                                 "\" children Shape { geometry Box {} } }\n");
        EXPECT_TRUE(gone.intersector->ProcessPointer(0, 0, 1.0f, true, false));
    }

    SetUrls({server.Url("/missing.wrl"), server.Url("/there.wrl#Part"), "second.wrl"});
    const auto pressed = std::chrono::steady_clock::now();
    EXPECT_TRUE(Down(0));
    Up(0);
    EXPECT_LT(std::chrono::steady_clock::now() - pressed, std::chrono::seconds(3));
    for (int i = 0; i < 5; ++i)
        frame();
    EXPECT_TRUE(anchorOpened.empty());
    server.Release();
    EXPECT_TRUE(framesUntil([] { return !anchorOpened.empty(); }));
    EXPECT_EQ(anchorOpened, std::vector<std::string>{server.Url("/there.wrl") + "#Part"});

    // A later viewpoint entry is bound once the remote one turns out missing; nothing is opened.
    anchorOpened.clear();
    SetUrls({server.Url("/missing.wrl"), "#Tour", "second.wrl"});
    // The frames' navigation may have moved the eye off the viewpoint.
    world.env.Avatar().SetPosition({0, 0, 0});
    EXPECT_TRUE(Down(0));
    Up(0);
    EXPECT_TRUE(framesUntil([&] { return tour->GetIsBoundField().GetValue(); }));
    for (int i = 0; i < 5; ++i)
        frame();
    EXPECT_TRUE(anchorOpened.empty());
    EXPECT_EQ(server.Requests("/there.wrl"), 2);
}

TEST(AnchorParameters, TargetIsTheFirstExactKey) {
    struct Case {
        std::vector<std::string> parameters;
        const char* target;
    };
    const Case cases[] = {
        {{}, ""},
        {{"target"}, ""},
        {{"targets=x", "Target=y"}, ""},
        {{"foo", "target=_blank", "target=_self"}, "_blank"},
        {{"target==a"}, "=a"},
        {{"target="}, ""},
    };
    picktest::PickWorld world("DEF A Anchor {}\n");
    auto& anchor = dynamic_cast<core::Anchor&>(*world.env.Node("A"));
    for (const Case& c : cases) {
        anchor.parameter.GetValue() = c.parameters;
        EXPECT_EQ(anchor.GetParameter("target"), c.target) << ::testing::PrintToString(c.parameters);
    }
}

} // namespace
