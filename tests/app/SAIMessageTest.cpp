#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/AppTestSupport.h"
#include "app/MainWindow.h"
#include "app/sai/SAIMessage.h"
#include "app/sai/SAIPageObject.h"
#include "core/fields/FieldCodes.h"
#include "core/fields/SFURL.h"
#include "core/math/Color4.h"
#include "core/math/Rotation4.h"
#include "core/math/Vec3.h"
#include "core/module/SPtr.h"
#include "core/node/NodeBase.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/routes/Route.h"
#include "core/scene/RootNode.h"
#include "core/abstract/ViewpointBase.h"
#include "core/scene/AvatarBase.h"
#include "core/scene/SceneBase.h"
#include "core/scene/SceneManagerBase.h"
#include "physics/picking/RayIntersector.h"
#include "runtime/Avatar.h"
#include "runtime/SceneFrame.h"
#include "runtime/SceneManager.h"

extern "C" int32_t SAIMessage(uint32_t message, void* const* input, void* const* output);

namespace {

using core::SAIResult::kNoApplication;
using core::SAIResult::kNoRouteField;
using core::SAIResult::kNoScene;
using core::SAIResult::kNoNamedNode;
using core::SAIResult::kNoSuchField;
using core::SAIResult::kNotLoaded;
using core::SAIResult::kOk;
using core::SAIResult::kRefused;
using core::SAIResult::kUnknownMessage;
using core::SAIResult::kUnknownName;

const std::string kWorld = KELVRA_TEST_DATA_DIR "/app/sai-world.wrl";

// Slots are the caller's: the engine reads inputs and writes through outputs.
int32_t Send(uint32_t message, std::vector<const void*> in, std::vector<const void*> out = {}) {
    std::vector<void*> input(8, nullptr), output(8, nullptr);
    for (size_t i = 0; i < in.size(); ++i)
        input[i] = const_cast<void*>(in[i]);
    for (size_t i = 0; i < out.size(); ++i)
        output[i] = const_cast<void*>(out[i]);
    return SAIMessage(message, input.data(), output.data());
}

// A page object that records its calls and counts its references.
class PageObject final : public core::SAIPageObject {
public:
    void AddRef() override { ++references; }
    void Release() override { --references; }
    int32_t GetIdOfName(const std::string& name, uint32_t, int32_t& id) override {
        id = name == "readableFieldChanged" ? 7 : name == "browserChanged" ? 8 : 0;
        return 0;
    }
    int32_t Invoke(int32_t id, uint32_t, const std::vector<core::SAIPageArgument>& arguments) override {
        if (onCall)
            onCall();
        calls.push_back({id, arguments});
        return 0;
    }
    struct Call {
        int32_t id;
        std::vector<core::SAIPageArgument> arguments;
    };
    int references = 0;
    std::vector<Call> calls;
    // Runs at each call, while the engine is still inside the message that made it.
    std::function<void()> onCall;
};

// A started application showing the test world, and the engine handles the messages work on.
struct Session {
    explicit Session(const std::string& file = kWorld) : app(apptest::MakeInitialized()) {
        app->Start(0, true);
        registry = app->GetRegistry();
        auto* window = static_cast<core::MainWindow*>(app->GetMainWindow());
        EXPECT_TRUE(window->LoadWorld(file, "", "", true, false, ""));
        EXPECT_EQ(Send(4, {app.get()}, {&world}), kOk);
        registry->TakeLogText();
    }
    core::NodeBase* Named(const std::string& name) {
        core::NodeBase* node = nullptr;
        Send(24, {world, &name}, {&node});
        return node;
    }
    struct Field {
        void* field = nullptr;
        void* definition = nullptr;
        uint16_t index = 0xFFFF;
        core::NodeBase* node = nullptr;
        int32_t type = -1;
        int32_t access = -1;
    };
    Field GetField(core::NodeBase* node, const std::string& name) {
        Field f;
        f.node = node;
        EXPECT_EQ(Send(45, {nullptr, &name, node}, {&f.field, &f.definition, &f.index}), kOk) << name;
        const char* text = nullptr;
        Send(55, {node, &f.index}, {&text, &f.access, &f.type});
        return f;
    }
    int32_t Get(Field& f, void* buffer) { return Send(53, {f.field, &f.type, &f.access}, {buffer}); }
    int32_t Set(Field& f, const void* value) {
        return Send(54, {f.field, &f.type, &f.access, const_cast<void*>(value), f.node, &f.index});
    }
    int32_t Count(Field& f) {
        int32_t count = -1;
        Send(60, {f.field, &f.type}, {&count});
        return count;
    }

    apptest::UserFolders folders;
    apptest::ApplicationPtr app;
    core::Registry* registry = nullptr;
    core::NodeBase* world = nullptr;
};

void StepFrames(Session& s, int frames) {
    auto& scenes = static_cast<core::SceneManager&>(*s.registry->GetSceneManager());
    for (int i = 0; i < frames; ++i)
        core::SceneFrame::StepFixed(*s.registry, scenes, 1.0 / 60.0);
}

TEST(SAIMessage, RefusesUnknownNumbersAndAMissingApplication) {
    for (uint32_t message : {41u, 42u, 46u, 65u, 1000u})
        EXPECT_EQ(Send(message, {}), kUnknownMessage) << message;
    void* scene = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(Send(4, {}, {&scene}), kNoApplication);
    EXPECT_EQ(scene, reinterpret_cast<void*>(0x1));
    Session s;
    EXPECT_EQ(Send(4, {s.app.get()}, {}), kNoApplication);
    ASSERT_NE(s.world, nullptr);
    EXPECT_EQ(s.world, s.registry->GetSceneManager()->GetCurrentRoot());
}

TEST(SAIMessage, BrowserMessagesAnswerFromTheRegistry) {
    Session s;
    std::string text = "kept";
    EXPECT_EQ(Send(0, {s.app.get()}, {&text}), kOk);
    EXPECT_EQ(text, "Kelvra Player (64-bit)");
    EXPECT_EQ(Send(1, {s.app.get()}, {&text}), kOk);
    EXPECT_EQ(text, "5.0.8 (r1406)");
    EXPECT_EQ(Send(23, {s.app.get()}, {&text}), kOk);
    EXPECT_NE(text.find("sai-world.wrl"), std::string::npos);

    // Property names match exactly; an unknown one leaves the caller's string alone.
    text = "kept";
    std::string lower = "shading";
    EXPECT_EQ(Send(10, {s.app.get(), &lower}, {&text}), kOk);
    EXPECT_EQ(text, "kept");
    const std::string shading = "Shading";
    EXPECT_EQ(Send(10, {s.app.get(), const_cast<std::string*>(&shading)}, {&text}), kOk);
    EXPECT_NE(text, "kept");

    const std::string a = "a", b = "b";
    EXPECT_EQ(Send(17, {s.app.get(), const_cast<std::string*>(&a)}), kOk);
    EXPECT_EQ(Send(18, {s.app.get(), const_cast<std::string*>(&b)}), kOk);
    EXPECT_NE(s.registry->TakeLogText().find("ab\r\n"), std::string::npos);
    EXPECT_EQ(a, "a");

    const std::string description = "hello";
    EXPECT_EQ(Send(7, {s.app.get(), const_cast<std::string*>(&description)}), kOk);
    EXPECT_EQ(s.registry->GetStatusText(), "hello");
    // The rate is one over the frame time: infinite before the first frame.
    float rate = -1.0f;
    s.registry->SetFrameTime(0.0f);
    EXPECT_EQ(Send(3, {s.app.get()}, {&rate}), kOk);
    EXPECT_TRUE(std::isinf(rate) && rate > 0) << rate;
    s.registry->SetFrameTime(0.025f);
    EXPECT_EQ(Send(3, {s.app.get()}, {&rate}), kOk);
    EXPECT_FLOAT_EQ(rate, 40.0f);
}

TEST(SAIMessage, ScenesFromTextBecomeTheWorldAndTellBrowserListeners) {
    PageObject listener;
    Session s;
    EXPECT_EQ(Send(11, {s.app.get(), &listener, nullptr}), kOk);
    EXPECT_EQ(Send(11, {s.app.get(), &listener, nullptr}), kOk);
    EXPECT_EQ(listener.references, 2);

    const std::string bad = "this is no scene";
    void* scene = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(Send(8, {s.app.get(), const_cast<std::string*>(&bad)}, {&scene}), kNotLoaded);
    EXPECT_EQ(scene, reinterpret_cast<void*>(0x1));
    EXPECT_NE(s.registry->TakeLogText().find("Unable to parse \"this is no scene\" as valid VRML or X3D"),
              std::string::npos);

    // A URL that gives no scene is the readers' to report: the message adds no line of its own.
    const std::filesystem::path broken =
        std::filesystem::temp_directory_path() / ("kelvra-sai-broken-" + std::to_string(::getpid()) + ".wrl");
    std::ofstream(broken) << "#VRML V2.0 utf8\nGroup {";
    const std::pair<std::string, const char*> urls[] = {
        {KELVRA_TEST_DATA_DIR "/app/no-such-world.wrl", nullptr},
        {broken.string(), "VRMLParser: Error"},
    };
    for (const auto& [url, readerSays] : urls) {
        EXPECT_EQ(Send(9, {s.app.get(), const_cast<std::string*>(&url)}, {&scene}), kNotLoaded) << url;
        EXPECT_EQ(scene, reinterpret_cast<void*>(0x1));
        const std::string log = s.registry->TakeLogText();
        EXPECT_EQ(log.find("Unable to parse"), std::string::npos) << log;
        if (readerSays) {
            EXPECT_NE(log.find(readerSays), std::string::npos) << log;
        }
    }
    std::filesystem::remove(broken);

    // A scene made from text binds its own viewpoint and leaves the world's alone.
    core::ViewpointBase* shownBound = static_cast<core::RootNode*>(s.world)->GetRootScene().GetBoundViewpoint();
    const std::string good = "#VRML V2.0 utf8\nDEF G Group {}\nDEF MADE Viewpoint {}";
    EXPECT_EQ(Send(8, {s.app.get(), const_cast<std::string*>(&good)}, {&scene}), kOk);
    ASSERT_NE(scene, nullptr);
    core::ViewpointBase* madeBound = static_cast<core::RootNode*>(scene)->GetRootScene().GetBoundViewpoint();
    ASSERT_NE(madeBound, nullptr);
    EXPECT_EQ(madeBound->GetName(), "MADE");
    EXPECT_EQ(static_cast<core::RootNode*>(s.world)->GetRootScene().GetBoundViewpoint(), shownBound);
    EXPECT_EQ(Send(5, {s.app.get(), scene}), kOk);
    void* current = nullptr;
    Send(4, {s.app.get()}, {&current});
    EXPECT_EQ(current, scene);
    // Registered twice, told twice.
    ASSERT_EQ(listener.calls.size(), 2u);
    EXPECT_EQ(listener.calls[0].id, 8);
    EXPECT_EQ(listener.calls[0].arguments[0].intValue, 0);

    // Removal takes every registration and its references; later changes are not told.
    EXPECT_EQ(Send(12, {s.app.get(), &listener}), kOk);
    EXPECT_EQ(listener.references, 0);
    EXPECT_EQ(Send(5, {s.app.get(), nullptr}), kOk);
    EXPECT_EQ(listener.calls.size(), 2u);
}

TEST(SAIMessage, WholeFieldValuesByTypeCode) {
    Session s;
    core::NodeBase* transform = s.Named("T");
    ASSERT_NE(transform, nullptr);
    Session::Field translation = s.GetField(transform, "translation");
    EXPECT_EQ(translation.type, core::FieldCode::SFVec3f);
    EXPECT_EQ(translation.access, core::AccessCode::InputOutput);
    float value[3] = {};
    EXPECT_EQ(s.Get(translation, value), kOk);
    EXPECT_EQ(value[0], 1.0f);
    EXPECT_EQ(value[2], 3.0f);
    const float moved[3] = {4, 5, 6};
    EXPECT_EQ(s.Set(translation, moved), kOk);
    EXPECT_EQ(s.Get(translation, value), kOk);
    EXPECT_EQ(value[1], 5.0f);

    // Refusals keep the old value: the wrong access, a type code the field is not of.
    int32_t inputOnly = core::AccessCode::InputOnly, outputOnly = core::AccessCode::OutputOnly;
    EXPECT_EQ(Send(53, {translation.field, &translation.type, &inputOnly}, {value}), kRefused);
    EXPECT_EQ(Send(54, {translation.field, &translation.type, &outputOnly, value}), kRefused);
    int32_t wrongType = core::FieldCode::SFRotation;
    const float rotation[4] = {0, 1, 0, 1};
    EXPECT_EQ(Send(54, {translation.field, &wrongType, &translation.access, const_cast<float*>(rotation)}), kRefused);
    EXPECT_EQ(s.Get(translation, value), kOk);
    EXPECT_EQ(value[0], 4.0f);

    Session::Field title = s.GetField(s.Named("INFO"), "title");
    const char* text = nullptr;
    EXPECT_EQ(s.Get(title, &text), kOk);
    EXPECT_STREQ(text, "SAI");
    const std::string renamed = "renamed";
    EXPECT_EQ(s.Set(title, &renamed), kOk);
    EXPECT_EQ(s.Get(title, &text), kOk);
    EXPECT_STREQ(text, "renamed");

    // A Transform never takes itself as a child.
    Session::Field children = s.GetField(transform, "children");
    int32_t index = 0;
    EXPECT_EQ(Send(59, {children.field, &index, &children.type, &children.access, transform, transform,
                        &children.index}),
              kRefused);
    int32_t count = -1;
    EXPECT_EQ(Send(60, {children.field, &children.type}, {&count}), kOk);
    EXPECT_EQ(count, 1);

    std::string nothing = "nothing";
    uint16_t fieldIndex = 0;
    EXPECT_EQ(Send(45, {nullptr, &nothing, transform}, {nullptr, nullptr, &fieldIndex}), kNoSuchField);
    EXPECT_EQ(fieldIndex, 0xFFFF);
}

TEST(SAIMessage, ElementAccessChecksIndicesAndLengths) {
    Session s;
    Session::Field keys = s.GetField(s.Named("KEYS"), "key");
    ASSERT_EQ(keys.type, core::FieldCode::MFFloat);
    float element = -1;
    float* through = &element;
    int32_t index = 1;
    EXPECT_EQ(Send(57, {keys.field, &index, &keys.type}, {&through}), kOk);
    EXPECT_EQ(element, 0.5f);
    float written = 0.25f;
    EXPECT_EQ(Send(58, {keys.field, &index, &keys.type, &keys.access, &written, keys.node, &keys.index}), kOk);
    EXPECT_EQ(Send(57, {keys.field, &index, &keys.type}, {&through}), kOk);
    EXPECT_EQ(element, 0.25f);

    struct Case {
        uint32_t message;
        int32_t index;
        int32_t expected;
    };
    for (const Case& c : {Case{57, 3, kOk}, Case{57, -1, kOk}, Case{58, 3, kOk},
                          Case{59, 4, kUnknownMessage}, Case{59, -1, kUnknownMessage}, Case{59, 3, kOk}}) {
        int32_t i = c.index;
        const int32_t result = c.message == 57
                                   ? Send(57, {keys.field, &i, &keys.type}, {&through})
                                   : Send(c.message, {keys.field, &i, &keys.type, &keys.access, &written, keys.node,
                                                      &keys.index});
        EXPECT_EQ(result, c.expected) << c.message << " at " << c.index;
    }
    int32_t count = 0;
    EXPECT_EQ(Send(60, {keys.field, &keys.type}, {&count}), kOk);
    EXPECT_EQ(count, 4);
    int32_t length = -2;
    EXPECT_EQ(Send(61, {keys.field, &keys.type, &length}), kUnknownMessage);
    length = 2;
    EXPECT_EQ(Send(61, {keys.field, &keys.type, &length}), kOk);
    EXPECT_EQ(Send(60, {keys.field, &keys.type}, {&count}), kOk);
    EXPECT_EQ(count, 2);
    // Lengths past any list the engine keeps are refused, not attempted.
    for (int32_t huge : {INT32_MAX, (1 << 24) + 1}) {
        length = huge;
        EXPECT_EQ(Send(61, {keys.field, &keys.type, &length}), kRefused) << huge;
    }
    EXPECT_EQ(Send(60, {keys.field, &keys.type}, {&count}), kOk);
    EXPECT_EQ(count, 2);

    // Strings grow to a write past their end; the caller's string receives an element.
    Session::Field info = s.GetField(s.Named("LINK"), "parameter");
    index = 3;
    const std::string d = "d";
    EXPECT_EQ(Send(58, {info.field, &index, &info.type, &info.access, const_cast<std::string*>(&d), info.node,
                        &info.index}),
              kOk);
    EXPECT_EQ(Send(60, {info.field, &info.type}, {&count}), kOk);
    EXPECT_EQ(count, 4);
    int32_t far = INT32_MAX;
    EXPECT_EQ(Send(58, {info.field, &far, &info.type, &info.access, const_cast<std::string*>(&d), info.node,
                        &info.index}),
              kRefused);
    EXPECT_EQ(Send(60, {info.field, &info.type}, {&count}), kOk);
    EXPECT_EQ(count, 4);
    std::string got;
    std::string* gotPointer = &got;
    EXPECT_EQ(Send(57, {info.field, &index, &info.type}, {&gotPointer}), kOk);
    EXPECT_EQ(got, "d");

    Session::Field point = s.GetField(s.Named("POINTS"), "point");
    core::Vec3<float> vector;
    index = 1;
    EXPECT_EQ(Send(57, {point.field, &index, &point.type}, {&vector}), kOk);
    EXPECT_EQ(vector.y, 1.0f);
    int32_t boolList = core::FieldCode::MFBool;
    EXPECT_EQ(Send(60, {point.field, &boolList}, {&count}), kUnknownMessage);
    // Writes need an input: an outputOnly access is refused.
    int32_t outputOnly = core::AccessCode::OutputOnly;
    EXPECT_EQ(Send(58, {point.field, &index, &point.type, &outputOnly, &vector}), kRefused);
}

// Stepping through the viewpoints moves with the NavigationInfo's transition, not in a jump; next and
// previous go round the ends of the list.
TEST(SAIMessage, ViewpointStepsMoveWithTheTransition) {
    Session s;
    auto& scenes = static_cast<core::SceneManager&>(*s.registry->GetSceneManager());
    core::SceneFrame::StepFixed(*s.registry, scenes, 1.0 / 60.0);
    core::RootNode* world = s.registry->GetSceneManager()->GetCurrentRoot();
    core::AvatarBase* avatar = world->GetRootScene().GetAvatar();
    ASSERT_NE(avatar, nullptr);
    const auto bound = [&] {
        core::ViewpointBase* viewpoint = world->GetRootScene().GetBoundViewpoint();
        return viewpoint ? viewpoint->GetName() : std::string();
    };
    const std::pair<uint32_t, const char*> steps[] = {{16, "V3"}, {13, "V1"}, {14, "V3"}, {15, "V1"}, {13, "V2"}};
    for (const auto& [message, expected] : steps) {
        core::SceneFrame::StepFixed(*s.registry, scenes, 5.0);
        EXPECT_EQ(Send(message, {s.app.get()}), kOk);
        core::SceneFrame::StepFixed(*s.registry, scenes, 1.0 / 60.0);
        EXPECT_TRUE(avatar->IsTransitionRunning()) << message;
        EXPECT_EQ(bound(), expected) << message;
    }
}

// Every URL of the list is opened in turn, relative ones against the page's folder, escapes decoded.
TEST(SAIMessage, LoadUrlOpensEveryUrlAgainstThePage) {
    Session s;
    const std::filesystem::path folder = s.folders.Root() / "page";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "first.wrl")
        << "#VRML V2.0 utf8\nScript { url \"javascript: function initialize() { Browser.print('first opened'); }\" }\n";
    std::ofstream(folder / "second world.wrl") << "#VRML V2.0 utf8\nDEF SECOND Group {}\n";
    const std::string page = "file://" + (folder / "index.html").string();
    const std::vector<std::string> urls = {"first.wrl", "second%20world.wrl"};
    const std::vector<std::string> parameters = {"target=_self"};
    EXPECT_EQ(Send(6, {s.app.get(), &page, &urls, &parameters}), kOk);
    const std::string log = s.registry->TakeLogText();
    EXPECT_NE(log.find("first opened"), std::string::npos) << log;
    core::RootNode* shown = s.registry->GetSceneManager()->GetCurrentRoot();
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(shown->GetWorldUrl().find("second world.wrl"), std::string::npos) << shown->GetWorldUrl();
}

// Reads outside a list answer the default element or leave the buffer; writes past the end change nothing
// but hand the field over; inserts of plain elements do not; lengths change one element, one event, at a time.
TEST(SAIMessage, ElementAccessorsFollowTheirListKind) {
    Session s(KELVRA_TEST_DATA_DIR "/app/sai-lists.wrl");
    Session::Field keys = s.GetField(s.Named("KEYS"), "key");
    Session::Field points = s.GetField(s.Named("POINTS"), "point");
    Session::Field turns = s.GetField(s.Named("TURNS"), "keyValue");
    Session::Field colours = s.GetField(s.Named("COLOURS"), "color");
    Session::Field children = s.GetField(s.Named("GROUP"), "children");
    int32_t outside = 3;
    core::Vec3<float> vector(9, 9, 9);
    EXPECT_EQ(Send(57, {points.field, &outside, &points.type}, {&vector}), kOk);
    EXPECT_EQ(vector, core::Vec3<float>(0, 0, 0));
    core::Rotation4<float> turn(9, 9, 9, 9);
    EXPECT_EQ(Send(57, {turns.field, &outside, &turns.type}, {&turn}), kOk);
    EXPECT_EQ(turn, core::Rotation4<float>());
    core::Color4<float> colour(9, 9, 9, 9);
    EXPECT_EQ(Send(57, {colours.field, &outside, &colours.type}, {&colour}), kOk);
    EXPECT_EQ(colour, core::Color4<float>(9, 9, 9, 9));
    float number = 9;
    float* through = &number;
    EXPECT_EQ(Send(57, {keys.field, &outside, &keys.type}, {&through}), kOk);
    EXPECT_EQ(number, 9.0f);
    core::NodeBase* node = reinterpret_cast<core::NodeBase*>(0x1);
    EXPECT_EQ(Send(57, {children.field, &outside, &children.type}, {&node}), kOk);
    EXPECT_EQ(node, nullptr);

    PageObject pointEvents, keyEvents, childEvents;
    Send(51, {&points.index, points.node, &points.index, points.node, &pointEvents, nullptr});
    Send(51, {&keys.index, keys.node, &keys.index, keys.node, &keyEvents, nullptr});
    Send(51, {&children.index, children.node, &children.index, children.node, &childEvents, nullptr});
    int32_t count = 0;
    const auto countOf = [&](Session::Field& f) {
        Send(60, {f.field, &f.type}, {&count});
        return count;
    };
    // Past the end: unchanged, and the node takes the field once.
    int32_t five = 5;
    const core::Vec3<float> written(4, 5, 6);
    EXPECT_EQ(Send(58, {points.field, &five, &points.type, &points.access, &written, points.node, &points.index}), kOk);
    EXPECT_EQ(countOf(points), 2);
    EXPECT_EQ(pointEvents.calls.size(), 1u);
    // An insert sends its event and hands nothing over.
    int32_t first = 0;
    EXPECT_EQ(Send(59, {points.field, &first, &points.type, &points.access, &written, points.node, &points.index}), kOk);
    EXPECT_EQ(countOf(points), 3);
    EXPECT_EQ(pointEvents.calls.size(), 2u);
    // Lengths: one event per element, none when the length stays; numbers change in one step.
    for (int32_t length : {5, 5, 2}) {
        pointEvents.calls.clear();
        const int32_t before = countOf(points);
        EXPECT_EQ(Send(61, {points.field, &points.type, &length}), kOk);
        EXPECT_EQ(countOf(points), length);
        EXPECT_EQ(pointEvents.calls.size(), static_cast<size_t>(std::abs(length - before))) << length;
    }
    int32_t same = 3;
    EXPECT_EQ(Send(61, {keys.field, &keys.type, &same}), kOk);
    EXPECT_EQ(keyEvents.calls.size(), 1u);
    // A node list inserts past its end by appending, and announces each place it cannot fill.
    core::NodeBase* a = s.Named("A");
    core::NodeBase* made = nullptr;
    const std::string type = "Group";
    ASSERT_EQ(Send(25, {s.app.get(), s.world, const_cast<std::string*>(&type)}, {&made}), kOk);
    int32_t ten = 10;
    EXPECT_EQ(Send(59, {children.field, &ten, &children.type, &children.access, made, children.node,
                        &children.index}),
              kOk);
    EXPECT_EQ(countOf(children), 2);
    Send(57, {children.field, &first, &children.type}, {&node});
    EXPECT_EQ(node, a);
    childEvents.calls.clear();
    int32_t four = 4;
    EXPECT_EQ(Send(61, {children.field, &children.type, &four}), kOk);
    EXPECT_EQ(countOf(children), 2);
    EXPECT_EQ(childEvents.calls.size(), 2u);
    // A node written before the start of the list changes nothing, but the node takes the field.
    childEvents.calls.clear();
    int32_t before = -1;
    EXPECT_EQ(Send(58, {children.field, &before, &children.type, &children.access, made, children.node,
                        &children.index}),
              kOk);
    EXPECT_EQ(countOf(children), 2);
    EXPECT_EQ(childEvents.calls.size(), 1u);
    for (Session::Field* f : {&points, &keys, &children})
        Send(52, {f->field, f == &points ? &pointEvents : f == &keys ? &keyEvents : &childEvents});
}

// A write of one element announces the field, then hands it to its node, whose handler may announce it
// again: the page hears both. Out of range nothing changes and only the node's handler speaks.
TEST(SAIMessage, AnElementWriteAnnouncesTheFieldAndHandsItToTheNode) {
    Session s(KELVRA_TEST_DATA_DIR "/app/sai-lists.wrl");
    Session::Field points = s.GetField(s.Named("POINTS"), "point");
    Session::Field texts = s.GetField(s.Named("LINK"), "parameter");
    PageObject pointEvents, textEvents;
    Send(51, {&points.index, points.node, &points.index, points.node, &pointEvents, nullptr});
    Send(51, {&texts.index, texts.node, &texts.index, texts.node, &textEvents, nullptr});
    const core::Vec3<float> vector(4, 5, 6);
    const std::string text = "c";
    int32_t outside = 5;
    EXPECT_EQ(Send(58, {points.field, &outside, &points.type, &points.access, &vector, points.node, &points.index}), kOk);
    const size_t handlerEvents = pointEvents.calls.size();
    struct Case {
        const char* what;
        Session::Field& field;
        PageObject& events;
        uint32_t message;
        int32_t index;
        const void* value;
    };
    const Case cases[] = {
        {"a point written", points, pointEvents, 58, 1, &vector},
        {"a text written", texts, textEvents, 58, 0, &text},
        {"a text written past the end", texts, textEvents, 58, 4, &text},
        {"a text inserted", texts, textEvents, 59, 1, &text},
    };
    for (const Case& c : cases) {
        c.events.calls.clear();
        int32_t index = c.index;
        EXPECT_EQ(Send(c.message, {c.field.field, &index, &c.field.type, &c.field.access, const_cast<void*>(c.value),
                                   c.field.node, &c.field.index}),
                  kOk)
            << c.what;
        EXPECT_EQ(c.events.calls.size(), 1 + handlerEvents) << c.what;
    }
    Send(52, {points.field, &pointEvents});
    Send(52, {texts.field, &textEvents});
}

TEST(SAIMessage, SceneMessagesNameCreateRouteAndPlaceNodes) {
    Session s;
    const std::string unknown = "NOPE";
    core::NodeBase* node = reinterpret_cast<core::NodeBase*>(0x1);
    EXPECT_EQ(Send(24, {s.world, const_cast<std::string*>(&unknown)}, {&node}), kNoNamedNode);
    EXPECT_EQ(node, nullptr);
    EXPECT_EQ(Send(24, {nullptr, const_cast<std::string*>(&unknown)}, {&node}), kNoScene);

    const std::string transformType = "Transform";
    core::NodeBase* made = nullptr;
    EXPECT_EQ(Send(25, {s.app.get(), s.world, const_cast<std::string*>(&transformType)}, {&made}), kOk);
    ASSERT_NE(made, nullptr);
    const char* typeName = nullptr;
    Send(48, {made}, {&typeName});
    EXPECT_STREQ(typeName, "Transform");
    EXPECT_EQ(Send(25, {s.app.get(), s.world, const_cast<std::string*>(&unknown)}, {&node}), kUnknownName);
    // Without a scene the node is made in the world shown and added nowhere.
    core::NodeBase* loose = nullptr;
    EXPECT_EQ(Send(25, {s.app.get(), nullptr, const_cast<std::string*>(&transformType)}, {&loose}), kOk);
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->GetRootContext(false), s.world->GetRootContext(false));
    EXPECT_EQ(loose->GetParentCount(), 0u);
    core::SPtr<core::NodeBase> looseHeld(loose);

    // Routes: names with set_ and _changed find inputOutput fields; unmatched types make no route.
    core::NodeBase* transform = s.Named("T");
    core::Route* route = nullptr;
    const std::string changed = "translation_changed", set = "set_translation", rotation = "set_rotation";
    EXPECT_EQ(Send(39, {nullptr, transform, const_cast<std::string*>(&changed), made, const_cast<std::string*>(&set)},
                   {&route}),
              kOk);
    ASSERT_NE(route, nullptr);
    core::Route* none = reinterpret_cast<core::Route*>(0x1);
    EXPECT_EQ(Send(39, {nullptr, transform, const_cast<std::string*>(&changed), made,
                        const_cast<std::string*>(&rotation)},
                   {&none}),
              kOk);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(Send(39, {nullptr, transform, const_cast<std::string*>(&unknown), made, const_cast<std::string*>(&set)},
                   {&none}),
              kNoRouteField);
    std::vector<core::Route*> routes;
    EXPECT_EQ(Send(38, {s.world}, {&routes}), kOk);
    const size_t listed = routes.size();
    EXPECT_EQ(Send(40, {route}), kOk);
    EXPECT_EQ(Send(38, {s.world}, {&routes}), kOk);
    EXPECT_EQ(routes.size(), listed - 1);

    // Root nodes: the list grows by one and shrinks again; the caller is handed a copy of the node it took
    // out, and both handles stay usable.
    void* roots = nullptr;
    EXPECT_EQ(Send(37, {s.world}, {&roots, nullptr}), kOk);
    int32_t mfNode = core::FieldCode::MFNode, before = 0, after = 0;
    Send(60, {roots, &mfNode}, {&before});
    EXPECT_EQ(Send(43, {s.world, made}), kOk);
    Send(60, {roots, &mfNode}, {&after});
    EXPECT_EQ(after, before + 1);
    core::NodeBase* const placed = made;
    EXPECT_EQ(Send(44, {s.world}, {&made}), kOk);
    Send(60, {roots, &mfNode}, {&after});
    EXPECT_EQ(after, before);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, placed);
    Send(48, {made}, {&typeName});
    EXPECT_STREQ(typeName, "Transform");
    Send(48, {placed}, {&typeName});
    EXPECT_STREQ(typeName, "Transform");
    EXPECT_EQ(Send(43, {nullptr, made}), kNoScene);

    const std::string defName = "MADE";
    EXPECT_EQ(Send(27, {nullptr, const_cast<std::string*>(&defName), made}), kOk);
    const char* name = nullptr;
    Send(47, {made}, {&name});
    EXPECT_STREQ(name, "MADE");

    std::string* vrml = nullptr;
    EXPECT_EQ(Send(49, {s.app.get(), transform}, {&vrml}), kOk);
    ASSERT_NE(vrml, nullptr);
    EXPECT_NE(vrml->find("Transform"), std::string::npos);
    delete vrml;
}

// A scene of its own: its file information, its PROTO declarations found, renamed and removed one at a
// time, and nodes made for it that belong to it but live in the world shown.
TEST(SAIMessage, SceneMessagesDescribeTheSceneAndKeepItsDeclarations) {
    Session s;
    const std::string text = "#X3D V3.3 utf8\nPROFILE Interchange\nCOMPONENT Navigation:3\nCOMPONENT Shape:2\n"
                             "PROTO A [] { Group {} }\nPROTO B [] { Group {} }\nPROTO C [] { Group {} }\n"
                             "EXTERNPROTO E [] \"nowhere.x3dv#E\"\n";
    void* made = nullptr;
    ASSERT_EQ(Send(8, {s.app.get(), &text}, {&made}), kOk);
    ASSERT_NE(made, nullptr);
    const char* info = nullptr;
    EXPECT_EQ(Send(21, {made}, {&info}), kOk);
    EXPECT_STREQ(info, "Interchange");
    std::map<std::string, int> components = {{"Kept", 7}};
    EXPECT_EQ(Send(22, {made}, {&components}), kOk);
    EXPECT_EQ(components, (std::map<std::string, int>{{"Kept", 7}, {"Navigation", 3}, {"Shape", 2}}));

    const auto find = [&](uint32_t message, const std::string& name) {
        void* declaration = reinterpret_cast<void*>(0x1);
        EXPECT_EQ(Send(message, {made, &name}, {&declaration}), kOk);
        return declaration;
    };
    EXPECT_NE(find(31, "B"), nullptr);
    EXPECT_EQ(find(34, "B"), nullptr);
    EXPECT_NE(find(34, "E"), nullptr);
    EXPECT_EQ(find(31, "E"), nullptr);
    const std::string b = "B", renamed = "D";
    EXPECT_EQ(Send(33, {made, &b}), kOk);
    EXPECT_EQ(find(31, "B"), nullptr);
    EXPECT_NE(find(31, "A"), nullptr);
    EXPECT_EQ(Send(35, {nullptr, &renamed, find(31, "C")}), kOk);
    EXPECT_EQ(find(31, "C"), nullptr);
    void* instance = nullptr;
    EXPECT_EQ(Send(26, {nullptr, made, &renamed}, {&instance}), kOk);
    EXPECT_NE(instance, nullptr);
    EXPECT_EQ(Send(26, {nullptr, made, &b}, {&instance}), kUnknownName);
    EXPECT_EQ(instance, nullptr);

    // Imports of a scene root: nothing to change.
    const std::string one = "one", two = "two";
    EXPECT_EQ(Send(28, {made, &one, &two}), kOk);
    EXPECT_EQ(Send(30, {made, &one}), kOk);

    const std::string group = "Group";
    core::NodeBase* node = nullptr;
    ASSERT_EQ(Send(25, {s.app.get(), made, &group}, {&node}), kOk);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetExecutionContext(false), made);
    EXPECT_EQ(node->GetRootContext(false), s.world->GetRootContext(false));
}

// The shown world's pointer state holds its nodes: a new world lets go of them before it is shown.
TEST(SAIMessage, ReplacingTheWorldForgetsWhatThePointerWasOver) {
    Session s;
    auto* avatar = dynamic_cast<core::Avatar*>(static_cast<core::RootNode*>(s.world)->GetAvatar());
    ASSERT_NE(avatar, nullptr);
    auto* intersector = dynamic_cast<core::picking::RayIntersector*>(avatar->GetRayIntersector());
    ASSERT_NE(intersector, nullptr);
    intersector->GetVisitor().overGroup = s.Named("T");
    intersector->GetVisitor().activeGroup = s.Named("T");
    const std::string text = "#VRML V2.0 utf8\nGroup {}";
    void* scene = nullptr;
    ASSERT_EQ(Send(8, {s.app.get(), const_cast<std::string*>(&text)}, {&scene}), kOk);
    EXPECT_EQ(Send(5, {s.app.get(), scene}), kOk);
    EXPECT_EQ(intersector->GetVisitor().overGroup.Get(), nullptr);
    EXPECT_EQ(intersector->GetVisitor().activeGroup.Get(), nullptr);
}

// A write with nothing to announce (an empty list, the node a field holds already) sends no event when the
// field is not handed to a node; a real change still does.
TEST(SAIMessage, AWriteWithNothingToAnnounceSendsNoEvent) {
    Session s;
    PageObject keysListener, geometryListener;
    Session::Field keys = s.GetField(s.Named("KEYS"), "key");
    Send(51, {&keys.index, keys.node, &keys.index, keys.node, &keysListener, nullptr});
    Session::Field geometry = s.GetField(s.Named("S"), "geometry");
    Send(51, {&geometry.index, geometry.node, &geometry.index, geometry.node, &geometryListener, nullptr});
    keys.node = geometry.node = nullptr;
    const std::vector<float> none;
    EXPECT_EQ(s.Set(keys, &none), kOk);
    std::vector<float>* stored = nullptr;
    EXPECT_EQ(s.Get(keys, &stored), kOk);
    ASSERT_NE(stored, nullptr);
    EXPECT_TRUE(stored->empty());
    core::NodeBase* box = nullptr;
    EXPECT_EQ(s.Get(geometry, &box), kOk);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(s.Set(geometry, box), kOk);
    EXPECT_TRUE(keysListener.calls.empty());
    EXPECT_TRUE(geometryListener.calls.empty());
    const std::vector<float> one = {0.5f};
    EXPECT_EQ(s.Set(keys, &one), kOk);
    EXPECT_EQ(s.Set(geometry, nullptr), kOk);
    EXPECT_EQ(keysListener.calls.size(), 1u);
    EXPECT_EQ(geometryListener.calls.size(), 1u);
    Send(52, {keys.field, &keysListener});
    Send(52, {geometry.field, &geometryListener});
}

// A whole list is written one element at a time: each element is announced with the list as it then
// stands, an empty list is not announced, and the node given takes the finished list once.
TEST(SAIMessage, AListWriteAnnouncesEachElementAndHandsTheListOverOnce) {
    Session s(KELVRA_TEST_DATA_DIR "/app/sai-list-writes.wrl");
    core::NodeBase* script = s.Named("SC");
    ASSERT_NE(script, nullptr);
    const std::vector<float> floats = {0.1f, 0.2f, 0.3f}, noFloats;
    const std::vector<double> doubles = {1, 2, 3}, noDoubles;
    const std::vector<std::string> texts = {"a", "b", "c"}, noTexts;
    const struct {
        const char* name;
        const void* three;
        const void* none;
    } cases[] = {{"floats", &floats, &noFloats},
                 {"times", &doubles, &noDoubles},
                 {"doubles", &doubles, &noDoubles},
                 {"texts", &texts, &noTexts}};
    for (const auto& c : cases) {
        Session::Field field = s.GetField(script, c.name);
        field.node = nullptr;
        std::vector<int32_t> lengths;
        PageObject listener;
        listener.onCall = [&] { lengths.push_back(s.Count(field)); };
        Send(51, {&field.index, script, &field.index, script, &listener, nullptr});
        EXPECT_EQ(s.Set(field, c.three), kOk) << c.name;
        EXPECT_EQ(lengths, (std::vector<int32_t>{1, 2, 3})) << c.name;
        // The field's own list, as the page reads it, written back.
        const void* own = nullptr;
        EXPECT_EQ(s.Get(field, &own), kOk) << c.name;
        lengths.clear();
        EXPECT_EQ(s.Set(field, own), kOk) << c.name;
        EXPECT_EQ(lengths, (std::vector<int32_t>{1, 2, 3})) << c.name;
        lengths.clear();
        EXPECT_EQ(s.Set(field, c.none), kOk) << c.name;
        EXPECT_TRUE(lengths.empty()) << c.name;
        EXPECT_EQ(s.Count(field), 0) << c.name;
        Send(52, {field.field, &listener});
    }
    std::vector<float>* stored = nullptr;
    Session::Field floatField = s.GetField(script, "floats");
    EXPECT_EQ(s.Set(floatField, &floats), kOk);
    EXPECT_EQ(s.Get(floatField, &stored), kOk);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(*stored, floats);

    Session::Field keys = s.GetField(script, "set_keys");
    Session::Field heard = s.GetField(script, "heard"), runs = s.GetField(script, "runs");
    std::vector<int32_t> lengths;
    PageObject listener;
    listener.onCall = [&] { lengths.push_back(s.Count(keys)); };
    Send(51, {&keys.index, script, &keys.index, script, &listener, nullptr});
    // The last call is the script's own: it passes the list it takes on, as from a route.
    int32_t value = -1;
    EXPECT_EQ(s.Set(keys, &floats), kOk);
    EXPECT_EQ(lengths, (std::vector<int32_t>{1, 2, 3, 3}));
    EXPECT_EQ(s.Get(heard, &value), kOk);
    EXPECT_EQ(value, 3);
    EXPECT_EQ(s.Get(runs, &value), kOk);
    EXPECT_EQ(value, 1);
    lengths.clear();
    EXPECT_EQ(s.Set(keys, &noFloats), kOk);
    EXPECT_EQ(lengths, (std::vector<int32_t>{0}));
    EXPECT_EQ(s.Get(heard, &value), kOk);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(s.Get(runs, &value), kOk);
    EXPECT_EQ(value, 2);
    Send(52, {keys.field, &listener});

    // A route from a list written element by element delivers the whole list once.
    Session::Field routed = s.GetField(s.Named("KEYS"), "key");
    routed.node = nullptr;
    EXPECT_EQ(s.Set(routed, &floats), kOk);
    // No window drew the world's first frame, which takes the new world's mark away.
    s.registry->newWorldPending = false;
    StepFrames(s, 1);
    EXPECT_EQ(s.Get(heard, &value), kOk);
    EXPECT_EQ(value, 3);
    EXPECT_EQ(s.Get(runs, &value), kOk);
    EXPECT_EQ(value, 3);
}

// A page may copy one field's list into another by handing over the list it read. A listener of the field
// written that rewrites the source list meanwhile changes nothing of what is written.
TEST(SAIMessage, AListWrittenFromAnotherFieldsListIsTakenAsItWasSent) {
    Session s(KELVRA_TEST_DATA_DIR "/app/sai-list-writes.wrl");
    core::NodeBase* script = s.Named("SC");
    Session::Field target = s.GetField(script, "floats"), source = s.GetField(s.Named("KEYS"), "key");
    target.node = source.node = nullptr;
    const std::vector<float> three = {0.1f, 0.2f, 0.3f}, many(64, 9.0f);
    ASSERT_EQ(s.Set(source, &three), kOk);
    const std::vector<float>* read = nullptr;
    ASSERT_EQ(s.Get(source, &read), kOk);
    PageObject listener;
    listener.onCall = [&] {
        if (listener.calls.empty()) {
            EXPECT_EQ(s.Set(source, &many), kOk);
        }
    };
    Send(51, {&target.index, script, &target.index, script, &listener, nullptr});
    EXPECT_EQ(s.Set(target, read), kOk);
    EXPECT_EQ(listener.calls.size(), 3u);
    const std::vector<float>* written = nullptr;
    ASSERT_EQ(s.Get(target, &written), kOk);
    EXPECT_EQ(*written, three);
    ASSERT_EQ(s.Get(source, &read), kOk);
    EXPECT_EQ(*read, many);
    Send(52, {target.field, &listener});
}

TEST(SAIMessage, FieldListenersHearEveryEventUntilRemoved) {
    // The page keeps its objects alive while they are registered.
    PageObject listener, event, keyListener, stranger;
    Session s;
    core::NodeBase* transform = s.Named("T");
    Session::Field translation = s.GetField(transform, "translation");
    EXPECT_EQ(Send(51, {&translation.index, transform, &translation.index, transform, &listener, &event}), kOk);
    EXPECT_EQ(listener.references, 1);
    EXPECT_EQ(event.references, 1);
    // The field's own event, then the Transform's as it takes the field.
    const float moved[3] = {7, 8, 9};
    EXPECT_EQ(s.Set(translation, moved), kOk);
    ASSERT_EQ(listener.calls.size(), 2u);
    for (const PageObject::Call& call : listener.calls) {
        EXPECT_EQ(call.id, 7);
        ASSERT_EQ(call.arguments.size(), 2u);
        EXPECT_EQ(call.arguments[0].object, &event);
        EXPECT_GT(call.arguments[1].doubleValue, 1.6e9);
    }

    // A list written whole: an event for each element, then the interpolator's own as it takes the list.
    Session::Field keys = s.GetField(s.Named("KEYS"), "key");
    Send(51, {&keys.index, keys.node, &keys.index, keys.node, &keyListener, nullptr});
    const std::vector<float> three = {0.1f, 0.2f, 0.3f};
    EXPECT_EQ(s.Set(keys, &three), kOk);
    EXPECT_EQ(keyListener.calls.size(), 4u);
    std::vector<float>* stored = nullptr;
    EXPECT_EQ(s.Get(keys, &stored), kOk);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(*stored, three);

    // Removing an unknown listener changes nothing; removing the listener drops its references.
    EXPECT_EQ(Send(52, {translation.field, &stranger}), kOk);
    EXPECT_EQ(listener.references, 1);
    EXPECT_EQ(Send(52, {translation.field, &listener}), kOk);
    EXPECT_EQ(listener.references, 0);
    EXPECT_EQ(event.references, 0);
    EXPECT_EQ(s.Set(translation, moved), kOk);
    EXPECT_EQ(listener.calls.size(), 2u);
    // No field at the index: no route.
    uint16_t noField = 999;
    EXPECT_EQ(Send(51, {&noField, transform, &noField, transform, &stranger, nullptr}), kOk);
    EXPECT_EQ(stranger.references, 0);
    Send(52, {keys.field, &keyListener});
}

// The engine does not compare the caller's access code with the field's: a write to a field the node takes
// no input for (an output) is stored and announced by the field itself, and the node adds nothing.
TEST(SAIMessage, AWriteToAFieldTheNodeTakesNoInputForIsAnnounced) {
    Session s;
    core::NodeBase* clock = s.Named("TS");
    const float half = 0.5f;
    const double time = 42.0;
    const uint8_t yes = 1;
    const struct {
        const char* name;
        const void* value;
        size_t size;
    } cases[] = {{"fraction_changed", &half, 4}, {"cycleTime", &time, 8}, {"isActive", &yes, 1}};
    for (const auto& c : cases) {
        PageObject listener;
        Session::Field field = s.GetField(clock, c.name);
        field.access = 3;
        Send(51, {&field.index, clock, &field.index, clock, &listener, nullptr});
        EXPECT_EQ(s.Set(field, c.value), kOk) << c.name;
        EXPECT_EQ(listener.calls.size(), 1u) << c.name;
        uint8_t back[8] = {};
        EXPECT_EQ(s.Get(field, back), kOk) << c.name;
        EXPECT_EQ(std::memcmp(back, c.value, c.size), 0) << c.name;
        Send(52, {field.field, &listener});
    }
}

// A single value written whole is announced by its field; the node given then takes the field as from a
// route, and a Script passes it on, which is heard once more. A node that takes no input for the field leaves
// the field's own announcement the only one (the TimeSensor's outputs are in the test above).
TEST(SAIMessage, ASingleWriteIsAnnouncedThenHandedToTheNode) {
    namespace code = core::FieldCode;
    Session s(KELVRA_TEST_DATA_DIR "/app/sai-single-writes.wrl");
    core::NodeBase* script = s.Named("SC");
    ASSERT_NE(script, nullptr);
    const uint8_t yes = 1;
    const int32_t seven = 7;
    const double later = 42.0;
    const float numbers[4] = {0.5f, 0.25f, 0.125f, 1.0f};
    const std::string text = "other.wrl";
    const struct {
        const char* name;
        int32_t type;
        const void* value;
        size_t size; // 0: the value is text
        const char* outputNode;
        const char* output;
    } cases[] = {{"b", code::SFBool, &yes, 1, nullptr, nullptr},
                 {"f", code::SFFloat, numbers, 4, nullptr, nullptr},
                 {"i", code::SFInt32, &seven, 4, nullptr, nullptr},
                 {"t", code::SFTime, &later, 8, nullptr, nullptr},
                 {"d", code::SFDouble, &later, 8, nullptr, nullptr},
                 {"v3", code::SFVec3f, numbers, 12, "PI", "value_changed"},
                 {"c", code::SFColor, numbers, 12, "CI", "value_changed"},
                 {"v2", code::SFVec2f, numbers, 8, "TOUCH", "hitTexCoord_changed"},
                 {"r", code::SFRotation, numbers, 16, "OI", "value_changed"},
                 {"v4", code::SFVec4f, numbers, 16, nullptr, nullptr},
                 {"ca", code::SFColorRGBA, numbers, 16, nullptr, nullptr},
                 {"s", code::SFString, &text, 0, nullptr, nullptr},
                 {"u", code::SFURL, &text, 0, nullptr, nullptr}};
    for (const auto& c : cases) {
        Session::Field field = s.GetField(script, c.name);
        ASSERT_EQ(field.type, c.type) << c.name;
        PageObject listener;
        Send(51, {&field.index, script, &field.index, script, &listener, nullptr});
        field.node = nullptr;
        EXPECT_EQ(s.Set(field, c.value), kOk) << c.name;
        EXPECT_EQ(listener.calls.size(), 1u) << c.name << " without a node";
        field.node = script;
        EXPECT_EQ(s.Set(field, c.value), kOk) << c.name;
        EXPECT_EQ(listener.calls.size(), 3u) << c.name << " handed to its node";
        Send(52, {field.field, &listener});
        uint8_t back[16] = {};
        const char* backText = nullptr;
        EXPECT_EQ(s.Get(field, c.size ? static_cast<void*>(back) : &backText), kOk) << c.name;
        if (c.size) {
            EXPECT_EQ(std::memcmp(back, c.value, c.size), 0) << c.name;
        } else {
            EXPECT_STREQ(backText, text.c_str()) << c.name;
        }
        if (c.type == code::SFURL) {
            EXPECT_EQ(static_cast<core::SFURL*>(field.field)->GetValue().requestId, -1);
        }
        if (!c.output)
            continue;
        core::NodeBase* owner = s.Named(c.outputNode);
        Session::Field output = s.GetField(owner, c.output);
        ASSERT_EQ(output.type, c.type) << c.output;
        output.access = core::AccessCode::InputOutput;
        PageObject outputListener;
        Send(51, {&output.index, owner, &output.index, owner, &outputListener, nullptr});
        EXPECT_EQ(s.Set(output, c.value), kOk) << c.output;
        EXPECT_EQ(outputListener.calls.size(), 1u) << c.outputNode << "." << c.output;
        Send(52, {output.field, &outputListener});
    }
}

TEST(SAIMessage, RemovingAnElementTakesOnlyThatElement) {
    Session s;
    Session::Field keys = s.GetField(s.Named("KEYS"), "key");
    Session::Field info = s.GetField(s.Named("LINK"), "parameter");
    core::NodeBase* transform = s.Named("T");
    Session::Field children = s.GetField(transform, "children");
    int32_t count = 0;
    struct Case {
        Session::Field* field;
        int32_t index;
        int32_t expected;
        int32_t countAfter;
    };
    for (const Case& c : {Case{&keys, 3, kUnknownMessage, 3}, Case{&keys, -1, kUnknownMessage, 3},
                          Case{&keys, 0, kOk, 2}, Case{&info, 1, kOk, 1}, Case{&children, 0, kOk, 0},
                          Case{&children, 0, kUnknownMessage, 0}}) {
        int32_t index = c.index;
        Session::Field& f = *c.field;
        EXPECT_EQ(Send(64, {f.field, &index, &f.type, f.node, &f.index}), c.expected) << c.index;
        EXPECT_EQ(Send(60, {f.field, &f.type}, {&count}), kOk);
        EXPECT_EQ(count, c.countAfter);
    }
    float element = 0;
    float* through = &element;
    int32_t first = 0;
    Send(57, {keys.field, &first, &keys.type}, {&through});
    EXPECT_EQ(element, 0.5f) << "the elements after the removed one move up";
    std::string text;
    std::string* textPointer = &text;
    Send(57, {info.field, &first, &info.type}, {&textPointer});
    EXPECT_EQ(text, "a");
}

TEST(SAIMessage, HeldNodesOutliveTheirSceneUntilLetGo) {
    Session s;
    core::NodeBase* shape = s.Named("S");
    ASSERT_NE(shape, nullptr);
    const int32_t before = shape->GetRefCount();
    EXPECT_EQ(Send(62, {s.app.get(), shape}), kOk);
    EXPECT_EQ(Send(62, {s.app.get(), shape}), kOk);
    EXPECT_EQ(shape->GetRefCount(), before + 2);
    // Taken out of the scene, the node stays for the page.
    Session::Field children = s.GetField(s.Named("T"), "children");
    int32_t index = 0;
    EXPECT_EQ(Send(64, {children.field, &index, &children.type, children.node, &children.index}), kOk);
    EXPECT_EQ(shape->GetRefCount(), 2);
    EXPECT_EQ(Send(63, {s.app.get(), shape}), kOk);
    EXPECT_EQ(shape->GetRefCount(), 1);
    EXPECT_EQ(Send(63, {nullptr, shape}), kNoApplication);
    EXPECT_EQ(Send(63, {s.app.get(), nullptr}), kUnknownMessage);
    // What the page still holds at shut-down goes with the application; nothing is held after it.
    s.app->Shutdown();
    s.app.get_deleter().started = false;
    EXPECT_EQ(Send(62, {s.app.get(), shape}), kNoApplication);
    EXPECT_EQ(Send(63, {s.app.get(), shape}), kNoApplication);
}

// Nodes the page holds outlive the world that made them: after another world replaces it, their fields
// still read, write and answer, their events go nowhere, and letting them go frees them.
TEST(SAIMessage, HeldNodesStillAnswerAfterTheirWorldIsReplaced) {
    Session s(KELVRA_TEST_DATA_DIR "/app/sai-script-world.wrl");
    std::vector<core::NodeBase*> held;
    for (const char* name : {"SC", "T", "TS", "S"}) {
        held.push_back(s.Named(name));
        ASSERT_NE(held.back(), nullptr) << name;
        EXPECT_EQ(Send(62, {s.app.get(), held.back()}), kOk);
    }
    core::NodeBase* script = held[0];
    Session::Field level = s.GetField(script, "level");
    Session::Field setLevel = s.GetField(script, "set_level");
    Session::Field children = s.GetField(held[1], "children");
    Session::Field loop = s.GetField(held[2], "loop");
    PageObject listener;
    Session::Field changed = s.GetField(script, "level_changed");
    EXPECT_EQ(Send(51, {&changed.index, script, &changed.index, script, &listener, nullptr}), kOk);

    auto* window = static_cast<core::MainWindow*>(s.app->GetMainWindow());
    ASSERT_TRUE(window->LoadWorld(kWorld, "", "", true, false, ""));
    StepFrames(s, 2);

    float value = 0;
    EXPECT_EQ(s.Get(level, &value), kOk);
    const float two = 2;
    EXPECT_EQ(s.Set(level, &two), kOk);
    EXPECT_EQ(s.Get(level, &value), kOk);
    EXPECT_EQ(value, 2.0f);
    const float three = 3;
    s.Set(setLevel, &three);
    const uint8_t yes = 1;
    EXPECT_EQ(s.Set(loop, &yes), kOk);
    int32_t count = -1, mfNode = core::FieldCode::MFNode;
    EXPECT_EQ(Send(60, {children.field, &mfNode}, {&count}), kOk);
    const char* text = nullptr;
    int32_t access = -1, type = -1;
    EXPECT_EQ(Send(55, {script, &level.index}, {&text, &access, &type}), kOk);
    StepFrames(s, 2);
    for (core::NodeBase* node : held)
        EXPECT_EQ(Send(63, {s.app.get(), node}), kOk);
    StepFrames(s, 2);
    EXPECT_EQ(listener.references, 0);
}

// Removing a named node takes it out of the scene; the name still finds it, and its handle still works.
TEST(SAIMessage, RemovingANamedNodeKeepsTheNodeAndItsName) {
    Session s;
    core::NodeBase* transform = s.Named("T");
    ASSERT_NE(transform, nullptr);
    void* roots = nullptr;
    EXPECT_EQ(Send(37, {s.world}, {&roots, nullptr}), kOk);
    int32_t mfNode = core::FieldCode::MFNode, before = 0, after = 0;
    Send(60, {roots, &mfNode}, {&before});
    const std::string name = "T";
    EXPECT_EQ(Send(29, {s.world, const_cast<std::string*>(&name)}), kOk);
    Send(60, {roots, &mfNode}, {&after});
    EXPECT_EQ(after, before - 1);
    EXPECT_EQ(s.Named("T"), transform);
    Session::Field translation = s.GetField(transform, "translation");
    core::Vec3<float> value;
    EXPECT_EQ(s.Get(translation, &value), kOk);
    EXPECT_EQ(value, core::Vec3<float>(1, 2, 3));
    const std::string unknown = "NOPE";
    EXPECT_EQ(Send(29, {s.world, const_cast<std::string*>(&unknown)}), kOk);
}

// Any node of a scene is a context for its names; only a scene root has a root-node field to give.
TEST(SAIMessage, ANodeOfTheSceneLooksNamesUpButHasNoRootNodes) {
    Session s;
    core::NodeBase* transform = s.Named("T");
    ASSERT_NE(transform, nullptr);
    const std::string name = "T", unknown = "NOPE";
    core::NodeBase* found = nullptr;
    EXPECT_EQ(Send(24, {transform, const_cast<std::string*>(&name)}, {&found}), kOk);
    EXPECT_EQ(found, transform);
    EXPECT_EQ(Send(24, {transform, const_cast<std::string*>(&unknown)}, {&found}), kNoNamedNode);
    EXPECT_EQ(found, nullptr);

    void* roots = reinterpret_cast<void*>(0x1);
    void* second = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(Send(37, {transform}, {&roots, &second}), kOk);
    EXPECT_EQ(roots, nullptr);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(Send(37, {nullptr}, {&roots, &second}), kNoScene);

    // Detaching by name works from the same context.
    EXPECT_EQ(Send(37, {s.world}, {&roots, nullptr}), kOk);
    int32_t mfNode = core::FieldCode::MFNode, before = 0, after = 0;
    Send(60, {roots, &mfNode}, {&before});
    EXPECT_EQ(Send(29, {transform, const_cast<std::string*>(&name)}), kOk);
    Send(60, {roots, &mfNode}, {&after});
    EXPECT_EQ(after, before - 1);
}

TEST(SAIMessage, RenamingANodeTakesItsOldNameAway) {
    Session s;
    core::NodeBase* transform = s.Named("T");
    ASSERT_NE(transform, nullptr);
    const std::string moved = "MOVED";
    EXPECT_EQ(Send(27, {s.world, &moved, transform}), kOk);
    EXPECT_EQ(s.Named("MOVED"), transform);
    core::NodeBase* old = reinterpret_cast<core::NodeBase*>(0x1);
    const std::string name = "T";
    EXPECT_EQ(Send(24, {s.world, &name}, {&old}), kNoNamedNode);
    // Shutting down frees the node once, under its one name.
}

} // namespace

