#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/fields/FieldCodes.h"
#include "core/fields/NodeField.h"
#include "core/fields/SF.h"
#include "core/math/Vec3.h"
#include "core/module/PluginBase.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/routes/FieldRouteList.h"
#include "core/scene/RootNode.h"
#include "core/scene/SceneManagerBase.h"
#include "java/EAIInterface.h"
#include "java/JavaWorld.h"
#include "services/support/LoopbackHttpServer.h"

namespace {

using javatest::JavaWorld;

// The host of the world's one VRML-form script, checked to serve that Script node.
core::EAIInterface* HostOf(JavaWorld& w, const std::string& script) {
    core::EAIInterface* host = core::GetEAIInterface(-1);
    EXPECT_NE(host, nullptr);
    if (host) {
        EXPECT_EQ(host->GetScriptNode(), w.Named(script));
    }
    return host;
}

size_t RouteCount(core::NodeBase* node, const std::string& field) {
    const core::FieldRouteList* routes = node->GetField(node->GetFieldIndex(field))->GetRouteList();
    return routes ? routes->GetRouteCount() : 0;
}

TEST(VrmlScript, AClassThatExtendsScriptHearsEventsAndSendsItsEventOuts) {
    JavaWorld w("vrmlmover.wrl");
    const std::string log = w.context.registry.GetLogText();
    EXPECT_NE(log.find("VrmlMover ready in " + w.context.registry.GetDisplayName() + " " +
                       w.context.registry.GetVersionText()),
              std::string::npos)
        << log;
    w.Run(30);
    // The fraction arrived as an event; the eventOut the script set reached the Transform by route.
    const float x = w.Field<core::SF<core::Vec3<float>>>("T", "translation").GetValue().x;
    EXPECT_GT(x, 0.0f);
    EXPECT_LT(x, 10.0f);
    EXPECT_GE(w.Field<core::SF<int>>("MOVER", "events").GetValue(), 20);
}

TEST(VrmlScript, TheProbeFindsTheClassesAndNativesSound) {
    JavaWorld w("vrmlprobe.wrl");
    const std::string log = w.context.registry.GetLogText();
    EXPECT_NE(log.find("probe done"), std::string::npos) << log;
    EXPECT_EQ(log.find("PROBLEM"), std::string::npos) << log;
    // The script starts before the first frame: no frame time yet, an infinite rate.
    EXPECT_NE(log.find("world " + w.world->GetWorldUrl() + " at Infinity"), std::string::npos) << log;
    EXPECT_EQ(w.context.registry.GetStatusText(), "probed");
    w.Run(5);
    // The route the script made carries its eventOut to the world's Transform.
    EXPECT_EQ(w.Field<core::SF<core::Vec3<float>>>("T", "translation").GetValue(), core::Vec3<float>(5, 6, 7));
    EXPECT_GE(w.Field<core::SF<int>>("PROBE", "heard").GetValue(), 4);
    EXPECT_EQ(w.context.registry.GetLogText().find("PROBLEM"), std::string::npos);
}

TEST(VrmlScript, ExceptionsOfTheScriptAreLoggedAndTheFrameGoesOn) {
    JavaWorld w("vrmlthrower.wrl");
    w.context.registry.TakeLogText();
    w.Run(3);
    const std::string log = w.context.registry.TakeLogText();
    EXPECT_NE(log.find("Unhandeled Java exception occured while processing event:set_fraction"), std::string::npos)
        << log;
    EXPECT_NE(log.find("Unhandeled Java exception occured calling method: eventsProcessed"), std::string::npos) << log;
    // A script that threw is asked again at the end of the next frame's events.
    size_t count = 0;
    const std::string line = "calling method: eventsProcessed";
    for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1))
        ++count;
    EXPECT_GE(count, 2u) << log;
    core::EAIInterface* host = HostOf(w, "THROWER");
    ASSERT_NE(host, nullptr);
    // An exception is logged and cleared, and the call still counts as made; only a missing method fails.
    core::JVMConnection connection(&w.context.registry);
    ASSERT_TRUE(connection.Connect());
    EXPECT_TRUE(host->CallScriptMethod(connection.GetEnv(), "eventsProcessed"));
    EXPECT_TRUE(host->CallScriptMethod(connection.GetEnv(), "prepareEvents"));
    EXPECT_FALSE(host->CallScriptMethod(connection.GetEnv(), "noSuchMethod"));
}

// The probe's world, its script's host and node ids of the host for three of its nodes.
class VrmlHost : public testing::Test {
protected:
    void SetUp() override {
        host = HostOf(w, "PROBE");
        ASSERT_NE(host, nullptr);
        transform = host->AddNode(w.Named("T"));
        clock = host->AddNode(w.Named("CLOCK"));
        script = host->AddNode(w.Named("PROBE"));
    }
    JavaWorld w{"vrmlprobe.wrl"};
    core::EAIInterface* host = nullptr;
    int32_t transform = -1;
    int32_t clock = -1;
    int32_t script = -1;
};

TEST_F(VrmlHost, FieldIdsFollowTheKindOfAccessAsked) {
    const int translation = w.Named("T")->GetFieldIndex("translation");
    const int fraction = w.Named("CLOCK")->GetFieldIndex("fraction_changed");
    const int setFraction = w.Named("PROBE")->GetFieldIndex("set_fraction");
    struct Case {
        int32_t node;
        const char* name;
        int expected[5];  // kinds 0 eventIn, 1 eventOut, 2 exposedField, 3 field, 4 any
    };
    const Case cases[] = {
        {transform, "translation", {translation, translation, translation, translation, translation}},
        {clock, "fraction_changed", {-1, fraction, -1, -1, fraction}},
        {script, "set_fraction", {setFraction, -1, -1, -1, setFraction}},
        {transform, "nosuch", {-1, -1, -1, -1, 0xFFFF}},
        {9999, "translation", {-1, -1, -1, -1, -1}},
    };
    for (const Case& c : cases)
        for (int kind = 0; kind < 5; ++kind)
            EXPECT_EQ(host->GetFieldId(c.node, c.name, kind), c.expected[kind]) << c.name << " kind " << kind;
    EXPECT_EQ(host->GetFieldId(transform, "translation", 5), -1);
    EXPECT_EQ(host->GetFieldType(transform, translation), core::FieldCode::SFVec3f);
    EXPECT_EQ(host->GetFieldType(transform, 4000), -1);
    EXPECT_EQ(host->GetNodeType(clock), "TimeSensor");
    EXPECT_EQ(host->GetNodeType(-1), "");
}

TEST_F(VrmlHost, RoutesAreMadeOnlyBetweenFieldsOfOneTypeAndDeletedByTheirEnds) {
    const size_t before = RouteCount(w.Named("CLOCK"), "fraction_changed");
    host->AddRoute(clock, "fraction_changed", transform, "set_translation");
    EXPECT_EQ(RouteCount(w.Named("CLOCK"), "fraction_changed"), before);
    host->DeleteRoute(clock, "cycleTime", script, "set_fraction");
    EXPECT_EQ(RouteCount(w.Named("CLOCK"), "fraction_changed"), before);
    // The names with "_changed" and "set_" find their fields; the route goes again by its ends.
    host->AddRoute(clock, "fraction_changed", script, "set_f");
    host->AddRoute(clock, "fraction", script, "set_fraction");
    EXPECT_EQ(RouteCount(w.Named("CLOCK"), "fraction_changed"), before);
    const size_t scriptRoutes = RouteCount(w.Named("PROBE"), "moved");
    host->AddRoute(script, "moved", transform, "set_scale");
    EXPECT_EQ(RouteCount(w.Named("PROBE"), "moved"), scriptRoutes + 1);
    host->DeleteRoute(script, "moved", transform, "scale");
    EXPECT_EQ(RouteCount(w.Named("PROBE"), "moved"), scriptRoutes);
    host->DeleteRoute(script, "moved", transform, "translation");
    EXPECT_EQ(RouteCount(w.Named("PROBE"), "moved"), scriptRoutes - 1);
}

struct RecordingPlugin final : core::PluginBase {
    explicit RecordingPlugin(std::vector<std::string>& calls) : calls(calls) {}
    bool Navigate(const std::string& url, const std::string& target) override {
        calls.push_back(url + " " + target);
        return true;
    }
    bool OpenScriptUrl(const std::string& url) override {
        calls.push_back("script " + url);
        return true;
    }
    std::vector<std::string>& calls;
};

TEST_F(VrmlHost, LoadUrlBindsANamedViewpointOrOpensThePageThroughTheHost) {
    std::vector<std::string> calls;
    w.context.registry.SetPlugin(new RecordingPlugin(calls));
    host->LoadURL({"#VP2"}, {"target=_blank"});
    w.Run(1);
    EXPECT_TRUE(w.Field<core::SF<bool>>("VP2", "isBound").GetValue());
    EXPECT_FALSE(w.Field<core::SF<bool>>("VP1", "isBound").GetValue());
    // A name of no node, or of a node that binds nothing, changes nothing.
    host->LoadURL({"#T"}, {});
    host->LoadURL({"#NOBODY"}, {});
    EXPECT_TRUE(calls.empty());
    host->LoadURL({"http://example.org/page.html", "ignored"}, {"Target=_top", "target=_blank", "plain"});
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], "http://example.org/page.html _blank");
    host->LoadURL({}, {});
    EXPECT_EQ(calls.size(), 1u);
    // A script link is the page's, whatever the case of its scheme, and has no target.
    host->LoadURL({"javascript:alert(1)"}, {"target=_blank"});
    host->LoadURL({"JavaScript:go()"}, {});
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1], "script javascript:alert(1)");
    EXPECT_EQ(calls[2], "script JavaScript:go()");
}

TEST_F(VrmlHost, CreatedNodesLiveWithTheHostAndReplaceTheWorldAsCopies) {
    EXPECT_TRUE(host->CreateVrmlFromString("Group { children [ ").empty());
    const std::vector<int32_t> ids = host->CreateVrmlFromString("DEF A Transform {} Shape {}");
    ASSERT_EQ(ids.size(), 2u);
    w.Run(2);
    EXPECT_EQ(host->GetNodeType(ids[0]), "Transform");
    EXPECT_EQ(host->GetNodeType(ids[1]), "Shape");
    EXPECT_EQ(w.context.scenes->GetRequestedReplacement(), nullptr);
    host->ReplaceWorld({ids[0], 12345, ids[1]});
    core::RootNode* next = w.context.scenes->GetRequestedReplacement();
    ASSERT_NE(next, nullptr);
    ASSERT_EQ(next->GetChildren().GetCount(), 2u);
    EXPECT_NE(next->GetChildren().GetNode(0), host->GetNode(ids[0]));
}

TEST_F(VrmlHost, NodesFromAUrlGoToTheNamedEventOfTheNode) {
    core::NodeBase* group = w.Named("G");
    auto& children = dynamic_cast<core::MFGenericNode&>(*group->GetField(group->GetFieldIndex("children")));
    const int32_t groupId = host->AddNode(group);
    host->CreateVrmlFromURL({"transform-and-sphere.wrl"}, groupId, "addChildren");
    EXPECT_EQ(children.GetCount(), 4u);
    // Another type of field, a name the node lacks, an empty list: nothing arrives.
    host->CreateVrmlFromURL({"transform-and-sphere.wrl"}, groupId, "bboxSize");
    host->CreateVrmlFromURL({"transform-and-sphere.wrl"}, groupId, "nosuch");
    host->CreateVrmlFromURL({}, groupId, "addChildren");
    EXPECT_EQ(children.GetCount(), 4u);
}

// A download does not hold the Java call, nor the frame it runs in: its nodes arrive in the frame that finds
// the file here.
TEST_F(VrmlHost, NodesFromADownloadArriveInALaterFrame) {
    testsupport::LoopbackHttpServer server;
    testsupport::LoopbackHttpServer::Response slow{200, "#VRML V2.0 utf8\nGroup { }\nGroup { }\n", {}};
    slow.delayMs = 300;
    server.Route("/nodes.wrl", slow);
    core::NodeBase* group = w.Named("G");
    auto& children = dynamic_cast<core::MFGenericNode&>(*group->GetField(group->GetFieldIndex("children")));
    const uint64_t before = children.GetCount();
    const int32_t groupId = host->AddNode(group);
    host->CreateVrmlFromURL({server.Url("/nodes.wrl")}, groupId, "addChildren");
    EXPECT_EQ(children.GetCount(), before) << "nothing read before the call returns";
    w.Run(1);
    EXPECT_EQ(children.GetCount(), before + 2) << "the frame after the download delivered them";
    EXPECT_EQ(server.Requests("/nodes.wrl"), 1);
}

TEST_F(VrmlHost, ANodeIdKeepsItsNodeAfterTheSceneLetItGo) {
    core::NodeBase* group = w.Named("G");
    auto& children = dynamic_cast<core::MFGenericNode&>(*group->GetField(group->GetFieldIndex("children")));
    const int32_t child = host->AddNode(children.GetNode(0));
    children.Clear();
    w.Run(1);
    EXPECT_EQ(host->GetNodeType(child), "Transform");
    EXPECT_EQ(host->GetFieldType(child, host->GetFieldId(child, "translation", 2)), core::FieldCode::SFVec3f);
}

TEST(VrmlScript, ScriptInterfaceIdsOfGoneHostsNameNothing) {
    int32_t id = -1;
    {
        JavaWorld w("vrmlmover.wrl");
        core::EAIInterface* host = HostOf(w, "MOVER");
        ASSERT_NE(host, nullptr);
        id = host->GetId();
        EXPECT_EQ(core::GetEAIInterface(id), host);
        EXPECT_EQ(core::GetEAIInterface(id + (1 << 20)), nullptr);
        EXPECT_EQ(core::GetEAIInterface(-2), nullptr);
    }
    EXPECT_EQ(core::GetEAIInterface(id), nullptr);
    EXPECT_EQ(core::GetEAIInterface(-1), nullptr);
    // The slot serves again, under another generation: the old id still names nothing.
    JavaWorld again("vrmlmover.wrl");
    core::EAIInterface* host = HostOf(again, "MOVER");
    ASSERT_NE(host, nullptr);
    EXPECT_NE(host->GetId(), id);
    EXPECT_EQ(core::GetEAIInterface(id), nullptr);
}

} // namespace
