// Scenes a script makes through the Browser object, from text and from URLs, and the browser facts and
// imported nodes it reads, run in small worlds through the player's frames.
#include "core/scene/RootNode.h"
#include "core/scene/SceneManagerBase.h"
#include "driver/WorldLoadReport.h"
#include "runtime/Avatar.h"
#include "services/support/LoopbackHttpServer.h"
#include "services/support/TempHome.h"
#include "services/util/TimeValues.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using ::testing::HasSubstr;
namespace fs = std::filesystem;

// A world folder of its own; the world runs frame by frame in real time until its log holds a text.
class BrowserScenesWorld : public ::testing::Test {
protected:
    void SetUp() override {
        world_ = home_.Root() + "/world";
        fs::create_directories(world_);
    }

    void Write(const std::string& name, const std::string& text) {
        std::ofstream(world_ + "/" + name) << text;
    }

    // A Script whose url holds the functions, escaped for a scene file string.
    static std::string ScriptNode(const std::string& functions) {
        std::string escaped;
        for (char c : "javascript:\n" + functions) {
            if (c == '"' || c == '\\')
                escaped += '\\';
            escaped += c;
        }
        return "Script { url \"" + escaped + "\" }\n";
    }

    // Runs frames until the log holds every text of `until` (or `frames` frames when there is none), giving
    // `beforeFrame` the browser before each frame; answers the log with plain line ends.
    std::string RunWorld(const std::string& scene, const std::vector<std::string>& until, int frames = 2,
                         const std::function<void(core::Registry&)>& beforeFrame = nullptr) {
        const std::string path = world_ + "/world.wrl";
        Write("world.wrl", "#VRML V2.0 utf8\n" + scene);
        worldload::BrowserContext context;
        context.registry.SetSetting("config/script/maxRunMilliseconds", maxRunMilliseconds_);
        context.registry.SetEventTime(core::TimeNow());
        worldload::WorldLoadReport report;
        std::string log;
        {
            core::SPtr<core::RootNode> world(new core::RootNode(&context.registry, nullptr));
            worldload::LoadWorldInto(context, *world, path, worldload::LoadOptions(), report);
            EXPECT_TRUE(report.loaded);
            worldload::ActivateWorld(context, *world, path);
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            for (int frame = 0; until.empty() ? frame < frames : std::chrono::steady_clock::now() < end;
                 ++frame) {
                if (beforeFrame)
                    beforeFrame(context.registry);
                worldload::StepWorld(context, 1.0 / 60.0);
                log += context.registry.TakeLogText();
                if (!until.empty() && std::all_of(until.begin(), until.end(), [&](const std::string& wanted) {
                        return log.find(wanted) != std::string::npos;
                    }))
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            context.scenes->Reset();
            world->GetChildren().Clear();
        }
        log += context.registry.TakeLogText();
        log.erase(std::remove(log.begin(), log.end(), '\r'), log.end());
        return log;
    }

    testsupport::TempHome home_;
    std::string world_;
    int maxRunMilliseconds_ = 8000;
};

TEST_F(BrowserScenesWorld, ScenesFromTextImportedNodesAndBrowserFacts) {
    Write("part.wrl", "#VRML V2.0 utf8\nDEF CLOCK TimeSensor { cycleInterval 4 }\nEXPORT CLOCK\n");
    const std::string text =
        RunWorld("DEF ROOM Inline { url \"part.wrl\" }\nIMPORT ROOM.CLOCK AS CLOCK\n" + ScriptNode(R"(
        function initialize() {
            var s = Browser.currentScene;
            print('imported ' + s.getImportedNode('CLOCK').cycleInterval + ' ' + s.getImportedNode('ROOM') + ' ' +
                  s.getExportedNode('CLOCK'));
            var x = Browser.createX3DFromString(' ' + String.fromCharCode(10, 9, 13) +
                "<X3D><Scene><Transform DEF='T' translation='1 2 3'/></Scene></X3D>");
            print('xml ' + x + ' ' + x.rootNodes.length + ' ' + x.getNamedNode('T').translation + ' ' + (x == x) + ' ' +
                  (x == Browser.currentScene));
            var v = Browser.createX3DFromString('DEF G Group {} Transform {}');
            v.setMetaData('k', 'v');
            var made = v.createNode('Shape');
            print('vrml ' + v.rootNodes.length + ' ' + v.getNamedNode('G') + ' ' + v.getMetaData('k') + ' ' + made + ' ' +
                  v.rootNodes.length + ' ' + s.getNamedNode('G'));
            var r = v.addRoute(v.rootNodes[1], 'translation_changed', v.rootNodes[1], 'set_scale');
            print('routed ' + r.sourceField + ' ' + v.routes.length);
            print('empty ' + Browser.createX3DFromString('').rootNodes.length + ' ' +
                  Browser.createX3DFromString('Transform {').rootNodes.length + ' ' +
                  typeof Browser.createX3DFromString(5) + ' ' + typeof Browser.createX3DFromString());
            print('no nodes ' + Browser.createVrmlFromString('Group {').length);
            print('import ' + Browser.importDocument('x'));
            with (Browser) { importDocument(); }
            print('before frames ' + Browser.currentFrameRate + ' ' + Browser.currentTime + ' ' + Browser.worldURL + ' ' +
                  Browser.getCurrentTime());
        }
        var frames = 0;
        function prepareEvents() {
            if (++frames == 2) {
                print('speed ' + Browser.currentSpeed + ' ' + Browser.getCurrentSpeed());
                print('facts ' + Browser.name + ' | ' + Browser.getVersion() + ' | ' + Browser.getCurrentFrameRate());
            }
        }
    )"),
                 {}, 3, [](core::Registry& registry) {
                     registry.SetDisplayName("Kelvra Player (64-bit)");
                     registry.SetVersionText("5.0.8 (r1406)");
                     core::RootNode* world = registry.GetSceneManager()->GetCurrentRoot();
                     if (auto* avatar = dynamic_cast<core::Avatar*>(world->GetAvatar()))
                         avatar->currentSpeed = -2.5f;
                 });
    for (const char* line : {
             "imported 4 undefined undefined\n",
             "xml [X3DScene] 1 1 2 3 true false\n",
             "vrml 2 #DEF G\nGroup{} v Shape{} 2 undefined\n",
             "routed translation 1\n",
             // Text no reader takes is reported by the readers alone.
             "WARNING: VRMLParser: Error near line 2 : syntax error, unexpected end of file\n"
             "X3DParser:: Error, 'The document is not XML: it does not begin with a tag'\nempty 0 0",
             "empty 0 0 undefined undefined\n",
             "WARNING: VRMLParser: Error near line 2 : syntax error, unexpected end of file\n"
             "X3DParser:: Error, 'The document is not XML: it does not begin with a tag'\nno nodes 0\n",
             "WARNING: Browser does not have a method called importDocument",
             "import undefined\n",
             "speed 2.5 2.5\n",
             // The application's name and version; the frame rate in single precision, infinite before the
             // first frame; the Browser has no clock or world URL of its own.
             "facts Kelvra Player (64-bit) | 5.0.8 (r1406) | 60\n",
             "before frames Infinity undefined undefined undefined\n",
             "WARNING: Browser does not have a member called currentTime",
             "WARNING: Browser does not have a member called worldURL",
             "WARNING: Browser does not have a method called getCurrentTime",
         })
        EXPECT_THAT(text, HasSubstr(line)) << text;
    // Each text went to its own reader first: no reader of the other kind complained before it was read.
    const size_t xml = text.find("xml ["), vrml = text.find("vrml 2");
    EXPECT_EQ(text.substr(0, xml).find("VRMLParser"), std::string::npos) << text;
    EXPECT_EQ(text.substr(xml, vrml - xml).find("X3DParser"), std::string::npos) << text;
    // Called directly and as a name inside a with statement over Browser.
    const std::string refusal = "Browser does not have a method called importDocument";
    EXPECT_NE(text.find(refusal, text.find(refusal) + 1), std::string::npos) << text;
}

// A download is read before the call returns, like a file beside the world; what cannot be read (a missing
// document, a port nobody listens on, another scheme) leaves an empty scene and a message, and the world
// goes on without waiting for it.
TEST_F(BrowserScenesWorld, ScenesFromUrlsAreReadBeforeTheCallReturns) {
    testsupport::LoopbackHttpServer server;
    testsupport::LoopbackHttpServer::Response slow;
    slow.body = "#X3D V3.0 utf8\nPROFILE Interchange\nDEF R Transform { translation 4 5 6 }\nGroup {}\n";
    slow.delayMs = 50;
    server.Route("/scene.x3dv", slow);
    Write("local.wrl", "#VRML V2.0 utf8\nDEF L Transform { translation 7 8 9 }\n");
    const std::string port = std::to_string(server.Port());
    const std::string closed =
        "http://127.0.0.1:" + std::to_string(testsupport::ClosedLoopbackPort()) + "/x.wrl";
    const auto started = std::chrono::steady_clock::now();
    const std::string text = RunWorld(ScriptNode(R"(
        function initialize() {
            var remote = Browser.createX3DFromURL(new MFString('http://127.0.0.1:)" +
                                                 port + R"(/scene.x3dv', 'local.wrl'));
            print('at once ' + remote + ' ' + remote.rootNodes.length + ' ' + remote.getNamedNode('R').translation);
            var local = Browser.createX3DFromURL('local.wrl', 'ignored');
            print('local ' + local.rootNodes.length + ' ' + local.getNamedNode('L').translation);
            print('unread ' + Browser.createX3DFromURL('http://127.0.0.1:)" +
                                                 port + R"(/missing.wrl').rootNodes.length + ' ' +
                  Browser.createX3DFromURL(')" + closed +
                                                 R"(').rootNodes.length);
            print('refused ' + Browser.createX3DFromURL('ftp://127.0.0.1/x.wrl').rootNodes.length + ' ' +
                  Browser.createX3DFromURL('nothing-here.wrl').rootNodes.length + ' ' +
                  Browser.createX3DFromURL(new MFString()).rootNodes.length + ' ' + typeof Browser.createX3DFromURL());
            // Only an MFString is a list of URLs; a plain Array is one text.
            Browser.createX3DFromURL(new Array('local.wrl', 'b.wrl'));
        }
    )"),
                                      {"refused "});
    for (const std::string& line : {
             std::string("at once [X3DScene] 2 4 5 6\n"),
             std::string("local 1 7 8 9\n"),
             // What does not load is reported by the downloader alone.
             "CONTENT: " + server.Url("/missing.wrl") + " unavailable. Status 404\n",
             "CONTENT: " + closed + " unavailable. Status 0\nunread 0 0\n",
             std::string(
                 "Browser.createX3DFromURL() reads only http, https and local files: ftp://127.0.0.1/x.wrl"),
             std::string("refused 0 0 0 undefined\n"),
         })
        EXPECT_THAT(text, HasSubstr(line)) << text;
    EXPECT_THAT(text, ::testing::Not(HasSubstr("unable to load"))) << text;
    EXPECT_EQ(server.Requests("/scene.x3dv"), 1);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(8));
}

} // namespace

namespace {

// Nodes read from a download reach their field in a later frame, once the file is here, in either engine;
// a file beside the world still reaches it before the call returns, and a download that fails says so once.
TEST_F(BrowserScenesWorld, NodesFromADownloadArriveInALaterFrame) {
    testsupport::LoopbackHttpServer server;
    testsupport::LoopbackHttpServer::Response slow{200, "#VRML V2.0 utf8\nGroup { }\nGroup { }\n", {}};
    slow.delayMs = 300;
    server.Route("/nodes.wrl", slow);
    Write("local.wrl", "#VRML V2.0 utf8\nGroup { }\n");
    for (const std::string engine : {"javascript:", "javascript://V8"}) {
        SCOPED_TRACE(engine);
        const int requests = server.Requests("/nodes.wrl");
        const std::string text = RunWorld(
            "DEF H Group { }\nScript { field SFNode h USE H url \"" + engine + "\n"
            "var told = false;\n"
            "function initialize() {\n"
            "  Browser.createVrmlFromURL(new MFString('" + server.Url("/nodes.wrl") + "'), h, 'addChildren');\n"
            "  Browser.createVrmlFromURL(new MFString('" + server.Url("/missing.wrl") + "'), h, 'addChildren');\n"
            "  print('asked ' + h.children.length);\n"
            "  Browser.createVrmlFromURL(new MFString('local.wrl'), h, 'addChildren');\n"
            "  print('local at once ' + h.children.length);\n"
            "}\n"
            "function prepareEvents() {\n"
            "  if (!told && h.children.length == 3) { told = true; print('delivered ' + h.children.length); }\n"
            "}\" }\n",
            {"delivered 3"});
        EXPECT_THAT(text, HasSubstr("asked 0\n"));
        EXPECT_THAT(text, HasSubstr("local at once 1\n"));
        EXPECT_THAT(text, HasSubstr("delivered 3\n"));
        // The download that fails is reported by the downloader alone, once.
        const std::string missing = "CONTENT: " + server.Url("/missing.wrl") + " unavailable. Status 404\n";
        ASSERT_THAT(text, HasSubstr(missing));
        EXPECT_EQ(text.find(missing), text.rfind(missing)) << text;
        EXPECT_THAT(text, ::testing::Not(HasSubstr("unable to load"))) << text;
        EXPECT_EQ(server.Requests("/nodes.wrl") - requests, 1);
    }
}

} // namespace

namespace {

// A call that waits for a download the server sends slowly, though never too slowly to end on its own,
// waits only as long as the script may run; the world then goes on, and the log says why the file is missing.
TEST_F(BrowserScenesWorld, ACallWaitsForADownloadNoLongerThanTheScriptMayRun) {
    maxRunMilliseconds_ = 2000;
    testsupport::LoopbackHttpServer server;
    // 80 bytes a second: above what ends a cache download or a string fetch for want of progress.
    testsupport::LoopbackHttpServer::Response drip{200, "#VRML V2.0 utf8\n#" + std::string(2000, 'x') + "\n", {}};
    drip.dripBytes = 40;
    drip.pauseMs = 500;
    server.Route("/drip.wrl", drip);
    server.Route("/drip.txt", drip);
    const struct {
        const char* call;
        const char* path;
    } calls[] = {{"Browser.createX3DFromURL('%')", "/drip.wrl"}, {"Browser.loadURLString('%')", "/drip.txt"}};
    for (const std::string engine : {"javascript:", "javascript://V8"}) {
        for (const auto& c : calls) {
            std::string call = c.call;
            call.replace(call.find('%'), 1, server.Url(c.path));
            SCOPED_TRACE(engine + " " + call);
            const std::string stopped = server.Url(c.path) + " unavailable: the script's time limit of 2 seconds ran "
                                                             "out while it was downloading; the download was stopped";
            const auto started = std::chrono::steady_clock::now();
            const std::string text = RunWorld("Script { url \"" + engine + "\nfunction initialize() { " + call +
                                                  "; print('went on'); }\" }\n",
                                              {stopped});
            EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(4500));
            EXPECT_THAT(text, HasSubstr(stopped));
            EXPECT_EQ(text.find("unavailable"), text.rfind("unavailable")) << text;
        }
    }
}

} // namespace
