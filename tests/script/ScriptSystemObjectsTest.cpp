#include "driver/WorldLoadReport.h"
#include "core/scene/RootNode.h"
#include "core/scene/SceneManagerBase.h"
#include "io/SceneWriters.h"
#include "core/math/Quaternion.h"
#include "runtime/Avatar.h"
#include "script/bindings/KelvraServices.h"
#include "script/bindings/ScriptKelvraObject.h"
#include "services/support/LoopbackHttpServer.h"
#include "services/support/TempHome.h"
#include "services/util/TimeValues.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <fstream>
#include <netinet/in.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
namespace fs = std::filesystem;

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteWholeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A world in a folder of its own below a private home, with one Script whose initialize() runs `body`.
class ScriptSystemWorld : public ::testing::Test {
protected:
    void SetUp() override {
        world_ = home_.Root() + "/world";
        fs::create_directories(world_);
    }

    std::string Run(const std::string& body, std::vector<std::pair<std::string, int>> settings = {}) {
        return RunWorld("Script { url \"" + ScriptUrl(body) + "\" }\n", std::move(settings));
    }

    // The url text of a Script whose initialize() runs `body`, escaped for a scene file string.
    std::string ScriptUrl(const std::string& body) const {
        std::string source = scheme_ + "\nfunction initialize() {\n" + body + "\n}\n";
        std::string escaped;
        for (char c : source) {
            if (c == '"' || c == '\\')
                escaped += '\\';
            escaped += c;
        }
        return escaped;
    }

    // Loads the scene text as world.wrl, runs one frame, and gives the log; `inspect` sees the browser
    // before the world goes away.
    std::string RunWorld(const std::string& scene, std::vector<std::pair<std::string, int>> settings = {},
                         const std::function<void(core::Registry&)>& inspect = nullptr) {
        const std::string path = world_ + "/world.wrl";
        WriteWholeFile(path, "#VRML V2.0 utf8\n" + scene);
        // The player's set-up, with the scene writers that saving a world needs.
        worldload::BrowserContext context;
        core::RegisterSceneWriters(context.registry);
        settings.push_back({"config/script/maxRunMilliseconds", 8000});
        for (const auto& [setting, value] : settings)
            context.registry.SetSetting(setting, value);
        context.registry.SetEventTime(core::TimeNow());
        worldload::WorldLoadReport report;
        {
            core::SPtr<core::RootNode> world(new core::RootNode(&context.registry, nullptr));
            worldload::LoadWorldInto(context, *world, path, worldload::LoadOptions(), report);
            EXPECT_TRUE(report.loaded);
            worldload::ActivateWorld(context, *world, path);
            worldload::StepWorld(context, 1.0 / 60.0);
            if (inspect)
                inspect(context.registry);
            context.scenes->Reset();
            world->GetChildren().Clear();
        }
        worldload::TakeLog(context.registry, report);
        return report.Format();
    }

    testsupport::TempHome home_;
    std::string world_;
    // "javascript://V8" runs the scripts in V8.
    std::string scheme_ = "javascript:";
};

using ScriptProductObject = ScriptSystemWorld;

TEST_F(ScriptProductObject, AnswersQueriesAndRefusesWhatAWorldMayNotDo) {
    const std::string text = Run(R"(
        print('ids ' + Kelvra.clientId() + ' ' + Kelvra.numberOfConnectedSlaves() + ' ' + Kelvra.isPanorama() + ' ' +
              Kelvra.scriptEngine() + ' ' + Kelvra);
        print('shading ' + Kelvra.getProperty('Shading') + ' ' + Kelvra.getProperty('screenwidth'));
        print('texture ' + Kelvra.getProperty('MaxTextureSize') + ' ' + typeof Kelvra.getProperty('ScreenWidth'));
        print('scene ' + Kelvra.getSceneProperty('DUMMY') + ' ' + typeof Kelvra.getSceneProperty('x'));
        Kelvra.setProperty('SmallObjectPixelThreshold');
        Kelvra.setProperty('SmallObjectPixelThreshold', 4);
        print('threshold ' + Kelvra.getProperty('SmallObjectPixelThreshold'));
        print('config ' + Kelvra.getConfigValue('config/interface/maxFPS') + ' ' +
              typeof Kelvra.getConfigValue('config/net/proxyPort') + ' ' + typeof Kelvra.getConfigValue('nothing') +
              ' ' + typeof Kelvra.getConfigValue());
        print('execute ' + Kelvra.executeFile1('touch executed') + ' ' + Kelvra.executeFile2('executed'));
        print('crash ' + Kelvra.forceCrash(1));
        Kelvra.foo();
        Kelvra.saveWorld('copy.xyz');
        Kelvra.saveWorld('../escaped.wrl');
        Kelvra.saveWorld('saved.wrl');
    )",
                                 {{"config/interface/maxFPS", 42}, {"config/net/proxyPort", 8080}});
    for (const char* line : {"ids -1 0 false Kelvra [Kelvra]\n", "shading GOURAUD unknown property\n",
                             "texture 0x0 number\n", "scene 17 undefined\n", "threshold 4\n",
                             "config 42 undefined undefined undefined\n", "execute -1 -1\n", "crash 0\n",
                             "WARNING: Unknown prioperty: x", "Browser.setProperty() does not take one parameter",
                             "The Kelvra object does not have a method called foo",
                             "Unable to create exporter for the specified file format",
                             "Kelvra.saveWorld() may only write inside the world's folder: ../escaped.wrl",
                             "Saved file:saved.wrl"})
        EXPECT_THAT(text, HasSubstr(line)) << text;
    EXPECT_FALSE(fs::exists(world_ + "/executed"));
    EXPECT_FALSE(fs::exists(home_.Root() + "/escaped.wrl"));
    EXPECT_THAT(ReadWholeFile(world_ + "/saved.wrl"), HasSubstr("Script"));
}

// Called by name (o[name](...), a plain call inside with) the object knows its own table's names: the
// methods that start programs and getSystemTime only as written calls, and "windowWith" (which has no
// method code) only by name. The correctly spelt windowWidth is answered both ways.
TEST_F(ScriptProductObject, KnowsItsMethodsByNameAsItsTableDoes) {
    const std::string text = Run(R"(
        function noisy() { print('evaluated'); return 'touch executed'; }
        print('width ' + Kelvra['windowWith']() + ' ' + Kelvra['windowWidth']() + ' ' + Kelvra.windowWidth());
        print('by code ' + Kelvra.windowWith());
        print('run ' + Kelvra['executeFile1'](noisy()) + ' ' + Kelvra['executeFile2']('executed'));
        print('time ' + (Kelvra.getSystemTime() > 0) + ' ' + Kelvra['getSystemTime']());
        print('text ' + Kelvra.toString() + ' ' + Kelvra);
        with (Kelvra) { print('with ' + windowHeight() + ' ' + isPanorama()); }
        Kelvra['nothing']();
    )");
    for (const char* line : {"width 0 0 0\n",
                             "WARNING: The Kelvra object does not have a method called windowWith",
                             "by code undefined\n",
                             "WARNING: Kelvra does not have a method called executeFile1",
                             "WARNING: Kelvra does not have a method called executeFile2", "run undefined undefined\n",
                             "WARNING: Kelvra does not have a method called getSystemTime", "time true undefined\n",
                             "WARNING: The Kelvra object does not have a method called toString",
                             "text undefined [Kelvra]\n", "with 0 false\n",
                             "WARNING: Kelvra does not have a method called nothing"})
        EXPECT_THAT(text, HasSubstr(line)) << text;
    EXPECT_THAT(text, Not(HasSubstr("evaluated"))) << text;
    EXPECT_FALSE(fs::exists(world_ + "/executed"));
}

TEST_F(ScriptProductObject, MovesTheAvatarAndQueuesWindowRequests) {
    uint32_t requests = 0;
    const std::string text = RunWorld(
        "Viewpoint { position 1 2 3 }\nScript { url \"" + ScriptUrl(R"(
        print('at ' + Kelvra.avatarPosition());
        var start = Kelvra.getNavigationMode();
        Kelvra.setNavigationMode('FLY');
        var flying = Kelvra.getNavigationMode();
        Kelvra.setNavigationMode('nonsense');
        print('modes ' + (start != '') + ' ' + flying + ' ' + Kelvra.getNavigationMode());
        Kelvra.avatarTransition(new SFVec3f(4, 5, 6), new SFRotation(0, 2, 0, 0.5), 0, 'TELEPORT');
        print('moved ' + Kelvra.avatarPosition() + ' ' + Kelvra.avatarOrientation() + ' ' + typeof Kelvra.getFarClip() + ' ' +
              Kelvra.collisionPoint(new SFVec3f(0, 0, -1)));
        print('full ' + Kelvra.fullScreen());
        Kelvra.fullScreen(true);
        Kelvra.showCursor(false);
        Kelvra.showConsole();
        Kelvra.shutdown();
    )") + "\" }\n",
        {}, [&](core::Registry& registry) { requests = registry.pendingRequests; });
    for (const char* line : {"at 0 0 0\n", "modes true FLY FLY\n", "moved 4 5 6 0 1 0 0.5 number 0 0 0\n", "full false\n"})
        EXPECT_THAT(text, HasSubstr(line)) << text;
    EXPECT_EQ(requests, core::Registry::kRequestEnterFullScreen | core::Registry::kRequestHideCursor |
                            core::Registry::kRequestShowConsole | core::Registry::kRequestQuit);
}

// The V8 engine's Kelvra object is the same object with V8's texts: the same answers, the same refusals.
TEST_F(ScriptProductObject, AnswersTheSameInV8) {
    scheme_ = "javascript://V8";
    uint32_t requests = 0;
    const std::string text = RunWorld(
        "Viewpoint { position 1 2 3 }\nScript { url \"" + ScriptUrl(R"(
        print('ids ' + Kelvra.clientId() + ' ' + Kelvra.numberOfConnectedSlaves() + ' ' + Kelvra.isPanorama() + ' ' +
              Kelvra.scriptEngine() + ' ' + Kelvra.isMaster() + ' ' + typeof Kelvra.executeFile1 + ' ' +
              typeof Kelvra.forceCrash);
        print('shading ' + Kelvra.getProperty('Shading') + ' ' + Kelvra.getProperty('screenwidth') + ' ' +
              typeof Kelvra.getProperty('TextureUnits') + ' ' + typeof Kelvra.getProperty());
        print('names ' + Kelvra.getProperty('ScreenWidth') + ', ' + Kelvra.getProperty('NumTouchPoints') + ', ' +
              Kelvra.getProperty('WindowsExperienceIndexBaseScore') + ', ' + typeof Kelvra.getProperty('SystemInfo'));
        print('scene ' + typeof Kelvra.getSceneProperty('DUMMY'));
        Kelvra.setProperty('SmallObjectPixelThreshold');
        Kelvra.setProperty('shading', 1);
        Kelvra.setProperty('SmallObjectPixelThreshold', 4);
        print('threshold ' + Kelvra.getProperty('SmallObjectPixelThreshold'));
        print('config ' + Kelvra.getConfigValue('config/interface/maxFPS') + ' ' +
              typeof Kelvra.getConfigValue('config/net/proxyPort') + ' ' + typeof Kelvra.getConfigValue('nothing'));
        print('desktop ' + typeof Kelvra.desktopWidth(1));
        Kelvra.warning('careful');
        var group = new SFNode('Group { }');
        Kelvra.saveWorld('copy.xyz', group);
        Kelvra.saveWorld('../escaped.wrl', group);
        Kelvra.saveWorld('nothing.wrl');
        Kelvra.saveWorld('saved.wrl', group);
        print('cursor ' + Kelvra.loadCursor('hand.cur') + ' ' + Kelvra.loadCursor('../outside.cur'));
        print('at ' + Kelvra.avatarPosition() + ' ' + Kelvra.avatarOrientation());
        Kelvra.setNavigationMode('FLY');
        Kelvra.avatarTransition(new SFVec3f(4, 5, 6), new SFRotation(0, 2, 0, 0.5), 0, 'TELEPORT');
        print('moved ' + Kelvra.avatarPosition() + ' ' + Kelvra.avatarOrientation() + ' ' + Kelvra.getNavigationMode() +
              ' ' + typeof Kelvra.getFarClip() + ' ' + Kelvra.collisionPoint(new SFVec3f(0, 0, -1)));
        print('full ' + Kelvra.fullScreen() + ' ' + Kelvra.fullScreen(true) + ' ' + Kelvra);
        Kelvra.showCursor(false);
        Kelvra.shutdown();
    )") + "\" }\n",
        {{"config/interface/maxFPS", 42}, {"config/net/proxyPort", 8080}},
        [&](core::Registry& registry) { requests = registry.pendingRequests; });
    for (const char* line : {"ids -1 0 false V8 true undefined undefined\n",
                             "shading GOURAUD unknown property number undefined\n",
                             // The own interpreter's screen, touch and assessment names are none of V8's.
                             "names unknown property, unknown property, unknown property, string\n",
                             "scene undefined\n",
                             "WARNING: Browser.setProperty() takes two parameters (propertyName, newValue)",
                             "WARNING: Unknown prioperty: shading", "threshold 4\n",
                             "config 42 undefined undefined\n", "Parameters in \"desktopWidth()\" will be ignored",
                             "desktop number\n", "WARNING: careful",
                             "Unable to create exporter for the specified file format",
                             "Kelvra.saveWorld() may only write inside the world's folder: ../escaped.wrl",
                             "Saved file:saved.wrl", "cursor 1 undefined\n",
                             "reads cursor files only inside the world's folder: ../outside.cur",
                             "at 0 0 0 1 0 0 0\n", "moved 4 5 6 0 1 0 0.5 FLY number 0 0 0\n",
                             "full false undefined [object Object]\n"})
        EXPECT_THAT(text, HasSubstr(line)) << text;
    EXPECT_THAT(text, Not(HasSubstr("is deprecated"))) << text;
    EXPECT_THAT(text, Not(HasSubstr("Saved file:nothing.wrl"))) << text;
    EXPECT_FALSE(fs::exists(home_.Root() + "/escaped.wrl"));
    EXPECT_THAT(ReadWholeFile(world_ + "/saved.wrl"), HasSubstr("Group"));
    EXPECT_EQ(requests, core::Registry::kRequestEnterFullScreen | core::Registry::kRequestHideCursor |
                            core::Registry::kRequestQuit | core::Registry::kRequestLoadCursorFiles);
}

// Arguments as a V8 call gives them: a null node, then an optional translation, then numbers.
class StepArguments : public core::KelvraArguments {
public:
    StepArguments(std::vector<double> numbers, bool translation) : numbers_(std::move(numbers)), translation_(translation) {}
    size_t Count() const override { return 2 + numbers_.size(); }
    std::string Text(size_t) const override { return std::string(); }
    double Number(size_t index) const override { return index >= 2 ? numbers_[index - 2] : 0; }
    int32_t Int32(size_t index) const override { return static_cast<int32_t>(Number(index)); }
    bool Truth(size_t) const override { return false; }
    core::NodeBase* Node(size_t) const override { return nullptr; }
    bool Vector(size_t index, core::Vec3<float>& value) const override {
        if (index != 1 || !translation_)
            return false;
        value = core::Vec3<float>(0, 0, -1);
        return true;
    }
    bool Rotation(size_t, core::Rotation4<float>&) const override { return false; }

private:
    std::vector<double> numbers_;
    bool translation_;
};

// V8's navigation step scales the translation by all four speeds and hands the turns on as given; its view
// commands act on the current world's avatar even when no navigation scene is chosen.
TEST_F(ScriptProductObject, V8StepsScaleByEveryAvatarSpeedAndViewCommandsTakeTheWorldsAvatar) {
    core::Vec3<float> stepped, turnedOnly, ownStepped;
    float turnAngle = 0;
    bool reset = false, ownReset = false;
    RunWorld("Group {}\n", {}, [&](core::Registry& registry) {
        core::RootNode* root = registry.GetSceneManager()->GetCurrentRoot();
        auto* avatar = root ? dynamic_cast<core::Avatar*>(root->GetAvatar()) : nullptr;
        ASSERT_NE(avatar, nullptr);
        using Dialect = core::KelvraServices::Dialect;
        core::KelvraServices v8(root, Dialect::V8, [](const std::string&) {});
        core::KelvraServices own(root, Dialect::OwnInterpreter, [](const std::string&) {});
        core::SceneBase* navigation = registry.GetNavigationScene();
        registry.SetNavigationScene(nullptr);
        avatar->SetPosition(core::Vec3<float>(5, 5, 5));
        own.Call("resetView", StepArguments({}, false));
        ownReset = avatar->GetPosition() == core::Vec3<float>();
        v8.Call("resetView", StepArguments({}, false));
        reset = avatar->GetPosition() == core::Vec3<float>();
        registry.SetNavigationScene(navigation);
        avatar->speed = 2;
        avatar->speedFactor = 3;
        avatar->rotationSpeed = 5;
        avatar->rotationSpeedFactor = 7;
        own.Call("avatarNavigation", StepArguments({}, true));
        ownStepped = avatar->GetRequestedPosition();
        avatar->SetPosition(core::Vec3<float>());
        v8.Call("avatarNavigation", StepArguments({}, true));
        stepped = avatar->GetRequestedPosition();
        avatar->SetPosition(core::Vec3<float>());
        v8.Call("avatarNavigation", StepArguments({0.25}, false));
        turnedOnly = avatar->GetRequestedPosition();
        core::Rotation4<float> turn;
        avatar->GetOrientation().ToRotation(turn);
        turnAngle = turn.angle;
    });
    EXPECT_FALSE(ownReset);
    EXPECT_TRUE(reset);
    EXPECT_FLOAT_EQ(ownStepped.z, -6);
    EXPECT_FLOAT_EQ(stepped.z, -210);
    EXPECT_EQ(turnedOnly, core::Vec3<float>());
    EXPECT_NEAR(turnAngle, 0.25f, 1e-5f);
}

// Cursor files come only from the world's folder or the scripts' temporary folder, and only so many; a frame
// rate is asked of the window as an unsigned number, so a negative one is the highest allowed, and maxFPS
// answers the rate asked for at once.
TEST_F(ScriptProductObject, NamesCursorFilesOfItsFoldersAndAsksForAFrameRate) {
    uint32_t requests = 0;
    int rate = 0;
    int32_t selected = 0;
    std::vector<std::string> files;
    const std::string text = RunWorld(
        "Script { url \"" + ScriptUrl(R"(
        print('cursors ' + Kelvra.loadCursor('hand.cur') + ' ' + Kelvra.loadCursor('%temp%/busy.ani') + ' ' +
              Kelvra.loadCursor('../outside.cur') + ' ' + Kelvra.loadCursor('/etc/passwd') + ' ' + Kelvra.loadCursor());
        Kelvra.setCursor(2);
        print('fps ' + Kelvra.maxFPS());
        Kelvra.setFramerate(25);
        print('fps ' + Kelvra.maxFPS());
        Kelvra.setFramerate(-1);
        Kelvra.setFramerate();
        for (var i = 0; i < 70; i++)
            last = Kelvra.loadCursor('many.cur');
        print('last ' + last);
    )") + "\" }\n",
        {}, [&](core::Registry& registry) {
            requests = registry.pendingRequests;
            rate = registry.requestedFrameRate;
            core::RootNode* root = registry.GetSceneManager()->GetCurrentRoot();
            files = root->GetCursorFiles();
            selected = root->GetCursorIndex();
        });
    for (const char* line : {"cursors 1 2 undefined undefined undefined\n",
                             "reads cursor files only inside the world's folder: ../outside.cur",
                             "reads cursor files only inside the world's folder: /etc/passwd",
                             "a world may name at most 64 cursor files", "last 64\n", "fps 0\nfps 25\n"})
        EXPECT_THAT(text, HasSubstr(line)) << text;
    ASSERT_EQ(files.size(), 64u);
    EXPECT_EQ(files[0], world_ + "/hand.cur");
    EXPECT_THAT(files[1], ::testing::EndsWith("/busy.ani"));
    EXPECT_EQ(selected, 2);
    EXPECT_EQ(rate, 1000);
    EXPECT_EQ(requests, core::Registry::kRequestLoadCursorFiles | core::Registry::kRequestSetFrameRate);
}

// The Browser's status text, rendering facts and URL requests: a #name binds that viewpoint at once, a
// _self target asks the window for a new world, and only web addresses leave the program.
TEST_F(ScriptProductObject, BrowserDescriptionPropertiesAndUrlRequests) {
    uint32_t requests = 0;
    std::string pendingUrl;
    std::string status;
    const std::string text = RunWorld(
        "DEF ONE Viewpoint { position 0 0 10 }\nDEF TWO Viewpoint { position 5 5 5 }\nScript {\n"
        "  field SFNode two USE TWO\n  url \"" +
            ScriptUrl(R"(
        Browser.description = 'first';
        print('description ' + Browser.description + ' ' + Browser.getDescription());
        Browser.setDescription('second', 'extra');
        Browser.setDescription('status');
        Browser.name = 'renamed';
        print('rendering ' + Browser.getRenderingProperty('MaxTextureSize') + ' ' +
              Browser.getRenderingProperty('AntiAliased') + ' ' + Browser.getRenderingProperty('shading') + ' ' +
              typeof Browser.getRenderingProperty() + ' ' + Browser.addBrowserListener(print) + ' ' + Browser.name);
        Browser.loadURL(new MFString('#TWO'));
        print('bound ' + two.isBound);
        Browser.loadURL('file:///etc/passwd', new MFString('target=_blank'));
        Browser.loadURL('next.wrl', new MFString('x=1', 'TARGET=_self'));
        print('strings ' + Browser.loadURLString('file:///etc/passwd').length + ' ' +
              Browser.loadURLString('secret.txt').length + ' ' + Browser.loadURLString());
    )") + "\" }\n",
        {}, [&](core::Registry& registry) {
            requests = registry.pendingRequests;
            pendingUrl = registry.pendingUrl;
            status = registry.GetStatusText();
        });
    for (const char* line :
         {"description first first\n", "rendering 0x0 false unknown property undefined undefined Kelvra Player (64-bit)\n",
          "bound true\n", "Browser.loadURL() opens only http, https, ftp and mailto addresses: /etc/passwd",
          "strings 0 0 ERROR? ScriptBrowser: _LoadURLString(std::vector<ScriptExpression*>& parameterList) - returned "
          "nothing\n"})
        EXPECT_THAT(text, HasSubstr(line)) << text;
    EXPECT_EQ(status, "status");
    EXPECT_EQ(pendingUrl, world_ + "/next.wrl");
    EXPECT_EQ(requests, core::Registry::kRequestLoadWorld);
}

// Each PROTO instance's script gets host objects of its own node.
TEST_F(ScriptProductObject, PrototypeInstancesHaveTheirHostObjects) {
    const std::string text = RunWorld("PROTO Probe [] { Script { url \"" +
                                      ScriptUrl("print('probe ' + Browser.getName() + ' ' + Kelvra.scriptEngine());") +
                                      "\" } }\nProbe {}\nProbe {}\n");
    EXPECT_THAT(text, HasSubstr("probe Kelvra Player (64-bit) Kelvra\nprobe Kelvra Player (64-bit) Kelvra\n")) << text;
}

TEST(ScriptProductSettings, SecretsAndFileNamesAreNeverReadable) {
    struct Case {
        const char* path;
        bool readable;
    };
    const Case cases[] = {
        {"config/interface/maxFPS", true},        {"config/script/useV8", true},
        {"config/net/proxyPassword", false},      {"config/net/ProxyHost", false},
        {"config/update/authToken", false},       {"config/interface/recentFiles", false},
        {"config/paths/userFolder", false},       {"state/window/x", false},
        {"config/license/serialNumber", false},   {"config/mail/address", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::ScriptKelvraObject::IsReadableSetting(c.path), c.readable) << c.path;
}

using ScriptFileObjects = ScriptSystemWorld;

TEST_F(ScriptFileObjects, FileReadsAndWritesInsideTheWorldsFolderAndTheTemporaryFolder) {
    const std::string text = Run(R"(
        var f = new File();
        print('missing ' + f.open('missing.txt') + ' ' + f.error() + ' ' + f);
        print('write ' + f.open('data.txt', 'w'));
        f.writeString('  hello world');
        f.writeString('abcdef', 3);
        f.writeString('xy', 10);
        f.close();
        f.open('data.txt');
        print('words ' + f.readString() + ' ' + f.readString() + ' ' + f.readString() + ' ' + f.error());
        f.writeString('not written');
        f.close();
        f.open('data.txt', 'r');
        print('count ' + f.readString(5) + ' ' + f.error() + ' ' + f.readString(50) + ' ' + f.error() + ' ' + f.error());
        f.close();
        print('temp ' + f.open('%TEMP%/note.txt', 'w'));
        f.writeString('kept');
        f.close();
        print('messages ' + f.errorMessage(2) + ' ' + f.errorMessage(0) + ' ' + f.errorMessage(7));
        print('unread ' + f.readString(3) + ' ' + f.error() + ' ' + typeof f.readString());
        f.openWithFileDialog('a', 'b');
    )");
    for (const char* line : {"missing false 0 [File]\n", "write true\n", "words hello worldabcxy  1\n",
                             "count   hel 0 lo worldabcxy 1 0\n", "temp true\n",
                             "messages Illegal path error No Error File error\n", "unread  1 undefined\n",
                             "File.openWithFileDialog takes 3 parameters"})
        EXPECT_THAT(text, HasSubstr(line)) << text;
    EXPECT_EQ(ReadWholeFile(world_ + "/data.txt"), "  hello worldabcxy");
    EXPECT_EQ(ReadWholeFile(home_.TempFolder() + "ScriptFiles/note.txt"), "kept");
}

// "r" (the default) reads and writes a file that exists, "r+" only reads; "w" and "a" read and write,
// "w+" and "a+" only write; letters without a meaning add nothing.
TEST_F(ScriptFileObjects, OpenModesGiveTheirAccess) {
    WriteWholeFile(world_ + "/data.txt", "abc");
    WriteWholeFile(world_ + "/ro.txt", "ro");
    chmod((world_ + "/ro.txt").c_str(), 0444);
    const std::string text = Run(R"(
        var f = new File();
        print('r ' + f.open('data.txt')); f.writeString('X'); f.close();
        print('r+ ' + f.open('data.txt', 'r+')); f.writeString('Y'); print('read ' + f.readString()); f.close();
        print('missing ' + f.open('missing.txt') + ' ' + f.open('missing.txt', 'r+'));
        print('w+ ' + f.open('new.txt', 'w+')); f.writeString('n'); print('[' + f.readString() + '] ' + f.error()); f.close();
        print('w ' + f.open('new.txt', 'w')); f.writeString('m'); f.close();
        print('a ' + f.open('new.txt', 'a')); f.writeString('o'); f.close();
        print('rt ' + f.open('data.txt', 'rt')); f.close();
        print('refused ' + f.open('data.txt', 'q') + ' ' + f.open('data.txt', 'wa') + ' ' + f.open('data.txt', ''));
        print('ro ' + f.open('ro.txt') + ' ' + f.readString()); f.close();
    )");
    for (const char* line : {"r true\n", "r+ true\nread Xbc\n", "missing false false\n", "w+ true\n[] 1\n",
                             "w true\n", "a true\n", "rt true\n", "refused false false false\n", "ro true ro\n"})
        EXPECT_THAT(text, HasSubstr(line)) << text;
    EXPECT_EQ(ReadWholeFile(world_ + "/data.txt"), "Xbc");
    EXPECT_EQ(ReadWholeFile(world_ + "/new.txt"), "mo");
}

// A remote file is fetched ahead: opening it fails, leaving no error, until its download has arrived, and
// then reads it; a download that failed keeps failing without asking the server again.
TEST_F(ScriptFileObjects, ARemoteFileOpensOnceItsDownloadHasArrived) {
    testsupport::LoopbackHttpServer server;
    testsupport::LoopbackHttpServer::Response word{200, "hello", {"Content-Type: text/plain"}};
    word.delayMs = 300;
    server.Route("/word.txt", word);
    server.Route("/missing.txt", testsupport::LoopbackHttpServer::Response{404, "none", {}});
    const std::string here = server.Url("/word.txt");
    const std::string missing = server.Url("/missing.txt");
    const std::string text = Run(
        "var f = new File();\n"
        "print('first ' + f.open('" + here + "') + ' ' + f.error());\n"
        "var start = new Date().getTime();\n"
        "while (!f.open('" + here + "') && new Date().getTime() - start < 20000) {}\n"
        "print('read ' + f.readString()); f.close();\n"
        "print('again ' + f.open('" + here + "')); f.close();\n"
        "var g = new File(); start = new Date().getTime();\n"
        "while (!g.open('" + missing + "') && new Date().getTime() - start < 1000) {}\n"
        "print('missing ' + g.open('" + missing + "') + ' ' + g.error());\n");
    for (const char* line : {"first false 0\n", "read hello\n", "again true\n", "missing false 0\n"})
        EXPECT_THAT(text, HasSubstr(line)) << text;
    EXPECT_EQ(server.Requests("/word.txt"), 1);
    EXPECT_EQ(server.Requests("/missing.txt"), 1);
}

TEST_F(ScriptFileObjects, FileRefusesEveryPathThatLeavesTheAllowedFolders) {
    const std::string outside = home_.Root() + "/outside";
    fs::create_directories(outside);
    WriteWholeFile(outside + "/secret.txt", "secret");
    fs::create_symlink(outside + "/secret.txt", world_ + "/link.txt");
    fs::create_symlink(outside, world_ + "/linkdir");
    ASSERT_EQ(mkfifo((world_ + "/pipe").c_str(), 0600), 0);
    fs::create_directories(home_.TempFolder() + "KelvraTemp");

    // Path, then the error code the refusal leaves: 2 for a name outside, 0 for a link or a pipe inside.
    const std::vector<std::pair<std::string, int>> hostile = {
        {"../outside/secret.txt", 2},
        {"sub/../../outside/secret.txt", 2},
        {"..\\\\outside\\\\secret.txt", 2},
        {outside + "/secret.txt", 2},
        {"file://" + outside + "/secret.txt", 2},
        {"%temp%/../KelvraTemp/cached", 2},
        {"ftp://example.org/x", 2},
        {"javascript:print(1)", 2},
        {"", 2},
        {"link.txt", 0},
        {"linkdir/secret.txt", 0},
        {"pipe", 0},
        {".hidden", 2},
        {"sub/.ssh/id_rsa", 2},
    };
    std::string body = "var f = new File(); var r;\n";
    for (const auto& [path, error] : hostile) {
        (void)error;
        body += "r = f.open('" + path + "', 'w'); print('path [' + '" + path + "' + '] ' + r + ' ' + f.error());\n";
        body += "r = f.open('" + path + "'); print('read [' + '" + path + "' + '] ' + r + ' ' + f.error());\n";
    }
    const std::string text = Run(body);
    for (const auto& [path, error] : hostile) {
        // The script prints the string its literal stands for: each doubled backslash is one.
        std::string printed = path;
        for (size_t at = printed.find("\\\\"); at != std::string::npos; at = printed.find("\\\\", at + 1))
            printed.erase(at, 1);
        for (const char* kind : {"path [", "read ["})
            EXPECT_THAT(text, HasSubstr(kind + printed + "] false " + std::to_string(error) + "\n")) << text;
    }
    EXPECT_EQ(ReadWholeFile(outside + "/secret.txt"), "secret");
    EXPECT_FALSE(fs::exists(home_.TempFolder() + "KelvraTemp/cached"));
}

TEST_F(ScriptFileObjects, FindFileListsMatchesOfTheWorldsFolder) {
    fs::create_directories(world_ + "/data/subfolder");
    WriteWholeFile(world_ + "/data/b.wrl", "bb");
    WriteWholeFile(world_ + "/data/a.wrl", "aaaaa");
    WriteWholeFile(world_ + "/data/c.txt", "c");
    const timespec times[2] = {{86400, 0}, {86400, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (world_ + "/data/a.wrl").c_str(), times, 0), 0);
    fs::create_directories(home_.TempFolder() + "ScriptFiles");
    WriteWholeFile(home_.TempFolder() + "ScriptFiles/t.dat", "t");
    const std::string text = Run(R"(
        var find = new FindFile('data/*.wrl');
        print('first ' + find.fileName + ' ' + find.fileSize + ' ' + find.lastWriteTime.getTime() + ' ' + find);
        print('next ' + find.findNext() + ' ' + find.fileName + ' ' + find.findNext() + ' ' + find.fileName);
        print('end ' + find.error + ' ' + find.error + ' ' + find.error() + ' ' + find.error());
        var folder = new FindFile('data/sub*');
        print('folder ' + folder.fileName + ' ' + ((folder.attributes & folder.DIRECTORY) != 0) + ' ' +
              folder.READONLY + ' ' + folder.errorMessage());
        var none = new FindFile('data/*.x3d');
        print('none ' + none.error + ' [' + none.fileName + '] ' + none.findNext() + ' ' + none.errorMessage());
        var temp = new FindFile('%temp%/*.dat');
        print('temp ' + temp.fileName);
        var up = new FindFile('../*'), root = new FindFile('/etc/*'), bare = new FindFile(), back = new FindFile('x/../*');
        print('refused ' + typeof up + ' ' + typeof root + ' ' + typeof bare + ' ' + typeof back);
        var days = new FindFile('data/a.wrl');
        print('days ' + days.lastWriteTime.getUTCDate() + ' ' + days.lastAccessTime.getUTCFullYear() + ' ' +
              (days.creationTime.getTime() >= 0));
        find.size;
    )");
    // A Date's method called on a time member reads it: nothing is written back to the search.
    for (const char* member : {"lastWriteTime", "lastAccessTime", "creationTime"})
        EXPECT_THAT(text, Not(HasSubstr("a member called " + std::string(member)))) << text;
    for (const char* line : {"first a.wrl 5 86400000 [FindFile]\n", "days 2 1970 true\n", "next true b.wrl false b.wrl\n",
                             "end 1 1 1 0\n", "folder subfolder true 1 No Error\n", "none 1 [] false File error\n",
                             "temp t.dat\n", "refused undefined undefined undefined undefined\n",
                             "FindFile does not have a member called size"})
        EXPECT_THAT(text, HasSubstr(line)) << text;
}

// A loopback listener on a free port, run by one thread that the test joins.
class LoopbackServer {
public:
    LoopbackServer() {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(listener_, 1);
        socklen_t length = sizeof address;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~LoopbackServer() {
        // Wakes an accept that no client answered, so the join cannot hang.
        shutdown(listener_, SHUT_RDWR);
        if (thread_.joinable())
            thread_.join();
        close(listener_);
    }
    int Port() const { return port_; }

    // Accepts one client, reads `expect` bytes into received, sends `reply` and closes.
    void Serve(size_t expect, std::string reply) {
        thread_ = std::thread([this, expect, reply = std::move(reply)] {
            const int client = accept(listener_, nullptr, nullptr);
            if (client < 0)
                return;
            char buffer[256];
            while (received.size() < expect) {
                const ssize_t count = recv(client, buffer, sizeof buffer, 0);
                if (count <= 0)
                    break;
                received.append(buffer, static_cast<size_t>(count));
            }
            send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
            close(client);
        });
    }

    std::string received;

private:
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
};

using ScriptSocketObjects = ScriptSystemWorld;

TEST_F(ScriptSocketObjects, SocketTalksToALoopbackServerInLittleEndian) {
    LoopbackServer server;
    std::string reply("\x02\x01", 2);
    const double half = 2.5;
    reply.append(reinterpret_cast<const char*>(&half), sizeof half);
    reply += "abcd";
    server.Serve(2 + 4 + 3, reply);
    const std::string text = Run(R"(
        var s = new Socket();
        print('fresh ' + typeof s.readString() + ' ' + s.error() + ' ' + s);
        s.open('127.0.0.1', )" + std::to_string(server.Port()) +
                                 R"();
        print('open ' + s.error());
        s.timeout(3000);
        print('writes ' + s.writeInt(258, 2) + ' ' + s.writeInt(1.5) + ' ' + s.writeInt(1.5, 4) + ' ' +
              s.writeDouble('x') + ' ' + typeof s.writeInt(1, 5) + ' ' + s.error());
        s.writeString('xyz');
        print('reads ' + s.readInt(2) + ' ' + s.readDouble() + ' [' + s.readString(10) + '] ' + s.error());
        s.close();
        print('closed ' + typeof s.readInt());
        s.open(1, 2, 3);
        print('bad ' + s.error() + ' ' + s.errorMessage(5) + ' ' + s.errorMessage(9));
    )");
    for (const char* line : {"fresh undefined 0 [Socket]\n", "open 0\n", "writes true true false false undefined 6\n",
                             "reads 258 2.5 [] 4\n", "closed undefined\n", "bad 6 Write error Socket error\n"})
        EXPECT_THAT(text, HasSubstr(line)) << text;
    EXPECT_EQ(server.received, std::string("\x02\x01\x01\x00\x00\x00xyz", 9));
}

TEST_F(ScriptSocketObjects, SocketRefusalsAndTimeOutsEndPromptly) {
    // A port that was free a moment ago: nobody listens on it.
    int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    const int closedPort = ntohs(address.sin_port);
    close(probe);

    LoopbackServer silent;
    silent.Serve(1, "");
    const auto start = std::chrono::steady_clock::now();
    const std::string text = Run(R"(
        var refused = new Socket();
        refused.open('localhost', )" + std::to_string(closedPort) +
                                 R"();
        print('refused ' + refused.errorMessage() + ' ' + refused.error() + ' ' + refused.error());
        var quiet = new Socket();
        quiet.open('127.0.0.1', )" + std::to_string(silent.Port()) +
                                 R"();
        quiet.timeout(100);
        var before = new Date();
        print('quiet [' + quiet.readString() + '] ' + quiet.readInt() + ' ' + quiet.error());
        var after = new Date();
        print('waited ' + (after.getTime() - before.getTime() >= 150));
        quiet.writeString('x');
        quiet.close();
        var server = new Socket();
        server.open(0);
        var lone = server.accept();
        print('accept ' + server.error() + ' ' + lone + ' ' + typeof lone.readString());
        server.timeout(100);
        before = new Date();
        server.accept();
        after = new Date();
        print('accept waited ' + (after.getTime() - before.getTime() >= 80));
        server.close();
    )");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    for (const char* line : {"refused Cannot connect 2 0\n", "quiet [] 0 4\n", "waited true\n",
                             "accept 0 [Socket] undefined\n", "accept waited true\n"})
        EXPECT_THAT(text, HasSubstr(line)) << text;
}

} // namespace
