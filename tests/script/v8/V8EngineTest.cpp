#include <gtest/gtest.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/fields/FieldCodes.h"
#include "core/fields/MF.h"
#include "core/fields/MFString.h"
#include "core/fields/SF.h"
#include "core/fields/SFURL.h"
#include "core/math/Vec3.h"
#include "core/module/OScriptBase.h"
#include "core/module/PluginBase.h"
#include "core/module/ScriptEngineFactory.h"
#include "script/v8/V8ScriptEngine.h"
#include "services/sysinfo/SystemProperties.h"
#include "support/NodeTestEnv.h"

namespace core {
namespace {

// V8 engines on a stand-in Script node whose browser context is a registry.
class V8EngineTest : public ::testing::Test {
protected:
    V8EngineTest() : m_context(&m_registry), m_node(new testsupport::StandInNode(&m_context, 181)) {
        m_registry.SetEventTime(12.5);
    }

    SPtr<OScriptBase> Engine(const std::string& source, const std::vector<ScriptEngineField>& fields = {},
                             V8ScriptLimits limits = V8ScriptLimits()) {
        return SPtr<OScriptBase>(CreateV8ScriptEngine(m_node.Get(), source, 40, "world.wrl", fields, limits));
    }
    // The log's lines, each ended by a plain line end.
    std::string Log() {
        std::string text = m_registry.TakeLogText();
        for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at))
            text.erase(at, 1);
        return text;
    }

    // After a script was stopped: the next script made on the same isolate runs.
    void ExpectANewScriptRuns(V8ScriptLimits limits = V8ScriptLimits()) {
        SPtr<OScriptBase> next = Engine("function initialize() { print('next'); }", {}, limits);
        ASSERT_TRUE(next);
        EXPECT_TRUE(next->Initialize());
        EXPECT_EQ(Log(), "next\n");
    }

    // A script whose fill of a huge array runs past the cap inside the builtin is stopped for its memory.
    void ExpectAFillStopped(const V8ScriptLimits& limits) {
        SPtr<OScriptBase> filler =
            Engine("function initialize() { var a = []; for (;;) a.push(new Array(10000000).fill(1)); }", {}, limits);
        ASSERT_TRUE(filler);
        EXPECT_FALSE(filler->Initialize());
        EXPECT_NE(Log().find(StoppedForMemory(limits)), std::string::npos);
    }

    static std::string StoppedForMemory(const V8ScriptLimits& limits) {
        return "Script stopped: it used more than " + std::to_string(limits.maxHeapMegabytes) + " MB of memory";
    }

    template <class F> F* Output(OScriptBase& engine, const std::string& name, int type) {
        bool changed = false;
        m_outputs.emplace_back(engine.GetChangedOutput(name, type, changed));
        return static_cast<F*>(m_outputs.back().get());
    }

    Registry m_registry;
    testsupport::FreeStandingContext m_context;
    SPtr<NodeBase> m_node;
    std::vector<std::unique_ptr<NodeField>> m_outputs;
};

TEST_F(V8EngineTest, FieldsAreGlobalsAndEventsCallTheirFunctions) {
    SF<float> speed(1.5f);
    SF<Vec3<float>> position(Vec3<float>(1, 2, 3));
    SF<int32_t> count(0);
    SF<float> value(2.0f);
    SPtr<OScriptBase> engine = Engine(
        "function initialize() { print('ready', speed, position.y, typeof count, position.getName(),\n"
        "  position.getType(), position.isReadable(), position.isWritable(), new SFVec3f().isWritable()); }\n"
        "function set_value(v, t) { count = value * 10 + (t == 12.5 ? 1 : 0); }\n"
        "function go(v, t) { position = position.add(new SFVec3f(v, 0, 0)); position.z = 9; }\n",
        {{"speed", AccessCode::InitializeOnly, &speed},
         {"position", AccessCode::OutputOnly, &position},
         {"count", AccessCode::OutputOnly, &count},
         {"value", AccessCode::InputOutput, &value},
         {"go", AccessCode::InputOnly, nullptr}});
    ASSERT_TRUE(engine);
    EXPECT_TRUE(engine->Initialize());
    EXPECT_NE(Log().find("ready 1.5 2 number position 5 false true false"), std::string::npos);

    // An inputOutput event holds its new value already and calls set_<name>.
    SF<float> event(4.0f);
    engine->SetField("value", &event, AccessCode::InputOutput, 7);
    EXPECT_TRUE(engine->ProcessEvent("value", &event, AccessCode::InputOutput));
    EXPECT_EQ(Output<SF<int32_t>>(*engine, "count", FieldCode::SFInt32)->GetValue(), 41);

    SF<float> step(10.0f);
    EXPECT_TRUE(engine->ProcessEvent("go", &step, AccessCode::InputOnly));
    auto* moved = Output<SF<Vec3<float>>>(*engine, "position", FieldCode::SFVec3f);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->GetValue().x, 11.0f);
    EXPECT_EQ(moved->GetValue().z, 9.0f);
    engine->ClearChangedOutputs();
    bool changed = true;
    EXPECT_FALSE(std::unique_ptr<NodeField>(engine->GetChangedOutput("position", FieldCode::SFVec3f, changed)));
    EXPECT_FALSE(changed);
    EXPECT_FALSE(engine->ProcessEvent("nothing", &step, AccessCode::InputOnly));
    EXPECT_EQ(Log(), "");
}

TEST_F(V8EngineTest, ErrorsNameTheSceneLineAndFailTheEngine) {
    // Line 3 of a script starting at line 40.
    EXPECT_FALSE(Engine("var a = 1;\nvar b = 2;\nvar c = );\n"));
    const std::string syntax = Log();
    EXPECT_NE(syntax.find("JavaScript error (line 42, world.wrl): SyntaxError: Unexpected token ')'\nvar c = );"),
              std::string::npos)
        << syntax;

    SPtr<OScriptBase> engine = Engine("function initialize() { null.x = 1; }\nfunction later() { print('ran'); }");
    ASSERT_TRUE(engine);
    EXPECT_FALSE(engine->Initialize());
    EXPECT_NE(Log().find("JavaScript error (line 40, world.wrl): TypeError: Cannot set properties of null"),
              std::string::npos);
    EXPECT_TRUE(engine->IsFailed());
    EXPECT_FALSE(engine->CallFunction("later"));
    EXPECT_EQ(Log(), "");
}

TEST_F(V8EngineTest, AssignmentsThatDoNotFitAreRefusedAndTheScriptGoesOn) {
    SF<Vec3<float>> value;
    SF<Vec3<float>> position;
    SPtr<OScriptBase> engine =
        Engine("function initialize() { value = function() {}; position = 7; print('went on'); }",
               {{"value", AccessCode::InputOutput, &value}, {"position", AccessCode::OutputOnly, &position}});
    ASSERT_TRUE(engine);
    EXPECT_TRUE(engine->Initialize());
    const std::string log = Log();
    EXPECT_NE(log.find("Unable to set global value: value (in script starting at line 40 in world.wrl )"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Unable to set global value: position"), std::string::npos);
    EXPECT_NE(log.find("went on"), std::string::npos);

    // A top-level function named like an inputOutput field.
    EXPECT_FALSE(Engine("function value() {}", {{"value", AccessCode::InputOutput, &value}}));
    EXPECT_NE(Log().find("Script contains an exposedField named \"value\" and a javascript function by the same "
                         "name; This is *not* allowed. Solve this problem by calling the function \"set_value\" "
                         "instead"),
              std::string::npos);
}

// A function is a value like any other: each field type converts it as it converts everything, and the types
// that take no such value refuse it.
TEST_F(V8EngineTest, FunctionValuesConvertByTheFieldsType) {
    SF<bool> flag(false);
    SF<std::string> text;
    SF<int32_t> count(5);
    SF<float> speed(1.0f);
    MF<float> list;
    SPtr<OScriptBase> engine = Engine(
        "function initialize() {\n"
        "  flag = function() {}; text = function() { return 1; }; count = function() {}; speed = function() {};\n"
        "  print(flag, text.indexOf('return 1') > 0, count, isNaN(speed));\n"
        "  list = function() {};\n"
        "}\n",
        {{"flag", AccessCode::InputOutput, &flag},
         {"text", AccessCode::OutputOnly, &text},
         {"count", AccessCode::OutputOnly, &count},
         {"speed", AccessCode::OutputOnly, &speed},
         {"list", AccessCode::OutputOnly, &list}});
    ASSERT_TRUE(engine);
    EXPECT_TRUE(engine->Initialize());
    const std::string log = Log();
    EXPECT_NE(log.find("true true 0 true\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("Unable to set global value: flag"), std::string::npos) << log;
    EXPECT_NE(log.find("Unable to set global value: list"), std::string::npos) << log;
}

TEST_F(V8EngineTest, AUrlFieldTakesTheTextOfAnyValue) {
    SFURL url(nullptr, UrlEntry("old.wrl", 3));
    SPtr<OScriptBase> engine = Engine("function initialize() { url = 'next.wrl'; print(url); }",
                                      {{"url", AccessCode::OutputOnly, &url}});
    ASSERT_TRUE(engine);
    EXPECT_TRUE(engine->Initialize());
    EXPECT_EQ(Log(), "next.wrl\n");
    auto* written = Output<SFURL>(*engine, "url", FieldCode::SFURL);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->GetValue().url, "next.wrl");
    EXPECT_EQ(written->GetValue().requestId, -1);
}

TEST_F(V8EngineTest, ValueClassesConvertFormatAndRefuseBadLengths) {
    MF<float> list(std::vector<float>{1, 2});
    MFString names;
    SPtr<OScriptBase> engine = Engine(
        "function initialize() {\n"
        "  print(new SFVec3f(1, 2, 3), new SFVec4f(1, 0.5, -0, 1e10), new SFRotation());\n"
        "  print(new MFVec3f(new SFVec3f(1, 2, 3), new SFVec3f(0.5, 0, 0)), new MFBool(0, 'x', null));\n"
        "  print(new MFString('a', 'b'), new MFString(), new SFVec2d(3, 4).normalize().x, new SFVec3f(0.1).x);\n"
        "  list[5] = 4.5; print(list.length, list[2], list[3] === 0, list[9]);\n"
        "  try { list.length = -1; } catch (e) { print('refused', e instanceof RangeError, list.length); }\n"
        "  try { list.length = 1e12; } catch (e) { print('refused', list.length); }\n"
        "  try { new SFColor(1, 0, 0)[3] = 1; } catch (e) { print(e); }\n"
        "  try { SFVec3f(1, 2, 3); } catch (e) { print(e); }\n"
        "  names = ['x', 'y\\0z'];\n"
        "  var v = new MFVec3f(new SFVec3f(1, 1, 1)); var e = v[0]; v.length = 0; print(e.x, e.toString());\n"
        "}",
        {{"list", AccessCode::InputOutput, &list}, {"names", AccessCode::OutputOnly, &names}});
    ASSERT_TRUE(engine);
    EXPECT_TRUE(engine->Initialize());
    EXPECT_EQ(Log(), "1 2 3 1 0.5 -0 1e+10 0 1 0 0\n"
                     "[1 2 3, 0.5 0 0] [FALSE, TRUE, FALSE]\n"
                     "[ a, b ] [ ] 0.6000000000000001 0.10000000149011612\n"
                     "6 0 true undefined\n"
                     "refused true 6\n"
                     "refused 6\n"
                     "Index Out Of Bounds\n"
                     "Cannot call constructor as function\n"
                     // An element held keeps its value when the list is cut short.
                     "1 1 1 1\n");
}

TEST_F(V8EngineTest, ArgumentObjectsOutliveTheirCall) {
    SPtr<OScriptBase> engine = Engine("var kept; function go(v) { kept = v; }\n"
                                      "function later() { kept.x = 5; print(kept.add(kept)); }");
    ASSERT_TRUE(engine);
    SF<Vec3<float>> value(Vec3<float>(1, 2, 3));
    {
        SF<Vec3<float>> event(Vec3<float>(1, 2, 3));
        EXPECT_TRUE(engine->ProcessEvent("go", &event, AccessCode::InputOnly));
    }
    EXPECT_TRUE(engine->CallFunction("later"));
    EXPECT_EQ(Log(), "10 4 6\n");
}

// A runaway script is stopped from outside, and an isolate that fills its heap is ended; the process and the
// other engines go on.
// A text of the host longer than a script string holds is a RangeError in the script, which goes on, not an
// end of the process. (Every text the host hands a script is made by one function; a list's element is the
// cheapest way to hand it one this long.)
TEST_F(V8EngineTest, TextsLongerThanAScriptStringHoldsAreScriptErrors) {
    MFString list;
    list.GetValue().push_back(std::string(size_t(1) << 29, 'x'));
    list.GetValue().push_back("short");
    SPtr<OScriptBase> engine =
        Engine("function initialize() {\n"
               "  try { print('read', list[0].length); } catch (e) { print('element', e.name); }\n"
               "  print('after', list[1], list.length); }\n",
               {{"list", AccessCode::InitializeOnly, &list}});
    ASSERT_TRUE(engine);
    list.GetValue().clear();
    list.GetValue().shrink_to_fit();
    EXPECT_TRUE(engine->Initialize());
    EXPECT_EQ(Log(), "element RangeError\nafter short 2\n");
}

TEST_F(V8EngineTest, RunawayAndGreedyScriptsAreStopped) {
    V8ScriptLimits limits;
    limits.maxRunSeconds = 0.2;
    limits.maxHeapMegabytes = 16;
    SPtr<OScriptBase> loop = Engine("function initialize() { for (;;) {} }", {}, limits);
    ASSERT_TRUE(loop);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(loop->Initialize());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_NE(Log().find("Script stopped: it ran longer than 0.2 seconds (in function initialize"),
              std::string::npos);
    EXPECT_TRUE(loop->IsFailed());

    // Scripts against the 16 MB cap: the log holds the message of one that is stopped, and is exactly what
    // one that runs prints.
    limits.maxRunSeconds = 10;
    const struct {
        const char* what;
        const char* source;
        bool runs;
        const char* log;
    } cases[] = {
        {"heap objects without end",
         "function initialize() { var a = []; for (;;) a.push(new Array(1000).fill(a.length)); }", false,
         "Script stopped: it used more than 16 MB of memory"},
        {"typed arrays, which live outside V8's heap, past their own budget of twice the cap",
         "function initialize() { var kept = [];\n"
         "  for (var i = 0; i < 64; ++i) kept.push(new Uint8Array(4 << 20)); }",
         false, "RangeError: Array buffer allocation failed"},
        // A typed array of a few bytes lives in V8's heap until its buffer is asked for, and V8 cannot take a
        // refusal then.
        {"a small typed array's buffer with the budget spent",
         "function initialize() { var kept = [];\n"
         "  for (var i = 0; i < 8; ++i) kept.push(new Uint8Array(4 << 20));\n"
         "  print(new Uint8Array(64).buffer.byteLength, new Float64Array(8).subarray(4).length); }",
         true, "64 4\n"},
        {"buffers let go of and collected: 12 MB kept at a time, made afresh ten times",
         "function initialize() { for (var round = 0; round < 10; ++round) {\n"
         "  var kept = []; for (var i = 0; i < 6; ++i) kept.push(new Float64Array(1 << 18));\n"
         "  gc(); } print('thrifty'); }",
         true, "thrifty\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SPtr<OScriptBase> engine = Engine(c.source, {}, limits);
        ASSERT_TRUE(engine);
        EXPECT_EQ(engine->Initialize(), c.runs);
        if (c.runs)
            EXPECT_EQ(Log(), c.log);
        else
            EXPECT_NE(Log().find(c.log), std::string::npos);
    }

    ExpectANewScriptRuns();
}

// A builtin asked to stop runs on to its end: a fill of a huge array grows its elements past V8's limit, and
// the limit grows with it instead of V8 ending the process. The script is stopped when the fill returns.
TEST_F(V8EngineTest, AScriptPastV8sLimitInsideABuiltinIsStoppedAndTheProcessGoesOn) {
    V8ScriptLimits limits;
    limits.maxHeapMegabytes = 16;
    limits.heapCeilingMegabytes = 16;
    ExpectAFillStopped(limits);
    ExpectANewScriptRuns(limits);
}

// V8's own limit, by default, leaves the cap's check to come soon enough: after a huge fill has been stopped,
// a script that keeps small texts is stopped near the cap, not once it holds gigabytes (five million of these
// texts hold some 350 MB).
TEST_F(V8EngineTest, AScriptGrowingAfterAStoppedFillIsStoppedNearTheCap) {
    V8ScriptLimits limits;
    limits.maxHeapMegabytes = 16;
    limits.maxRunSeconds = 120;
    ExpectAFillStopped(limits);
    SPtr<OScriptBase> texts = Engine("function initialize() { var a = [];\n"
                                     "  for (;;) { a.push('x' + a.length + 'yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy');\n"
                                     "    if (a.length == 5000000) print('five million texts'); } }",
                                     {}, limits);
    ASSERT_TRUE(texts);
    EXPECT_FALSE(texts->Initialize());
    const std::string log = Log();
    EXPECT_EQ(log.find("five million texts"), std::string::npos) << log;
    EXPECT_NE(log.find(StoppedForMemory(limits)), std::string::npos) << log;
}

// Many scripts, none past its share, that together near V8's own limit make every script slow: the log
// says so once.
TEST_F(V8EngineTest, ScriptsNearTheHeapsLimitAreSaidOnce) {
    V8ScriptLimits limits;
    limits.maxHeapMegabytes = 10;
    limits.heapCeilingMegabytes = 10;
    std::vector<SPtr<OScriptBase>> engines;
    // Past the limit the script that allocates is stopped; the note came before that.
    for (int i = 0; i < 120; ++i)
        if (SPtr<OScriptBase> engine = Engine("var held = []; for (var i = 0; i < 1500; i++) held.push({n: i, t: "
                                              "'x' + i});\nfunction initialize() {}",
                                              {}, limits))
            engines.push_back(engine);
    const std::string log = Log();
    const std::string note = "The scripts' memory is near its limit: ";
    ASSERT_NE(log.find(note), std::string::npos) << log;
    // The scripts may near the limit again, and are told again, once a stopped script's memory is collected
    // or once V8's limit has grown for their contexts; never twice on one approach.
    const auto limitOfNote = [&log](size_t at) { return std::stoul(log.substr(log.find(" MB of ", at) + 7)); };
    for (size_t at = log.find(note), next; (next = log.find(note, at + 1)) != std::string::npos; at = next) {
        const size_t stopped = log.find("Script stopped", at);
        EXPECT_TRUE(stopped < next || limitOfNote(next) > limitOfNote(at)) << log;
    }
    EXPECT_NE(log.find("every script runs slower while the memory is collected ever more often"), std::string::npos);
}

// Scripts have the whole of V8's language, WebAssembly included, and the watchdog stops a runaway loop in a
// module as it stops one in script.
TEST_F(V8EngineTest, WebAssemblyRunsAndARunawayModuleIsStopped) {
    V8ScriptLimits limits;
    limits.maxRunSeconds = 0.2;
    // Exports "spin", an endless loop: (func (export "spin") (loop (br 0))).
    SPtr<OScriptBase> engine =
        Engine("var bytes = new Uint8Array([0,97,115,109, 1,0,0,0, 1,4,1,96,0,0, 3,2,1,0,\n"
               "  7,8,1,4,115,112,105,110,0,0, 10,9,1,7,0,3,64,12,0,11,11]);\n"
               "var spin = new WebAssembly.Instance(new WebAssembly.Module(bytes)).exports.spin;\n"
               "function show() { print(typeof WebAssembly, typeof spin); }\n"
               "function initialize() { spin(); }",
               {}, limits);
    ASSERT_TRUE(engine);
    EXPECT_TRUE(engine->CallFunction("show"));
    EXPECT_EQ(Log(), "object function\n");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(engine->Initialize());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_NE(Log().find("Script stopped: it ran longer than 0.2 seconds (in function initialize"),
              std::string::npos);
}

// The engines of a thread share one isolate, each in a context of its own: no script sees another's globals,
// and the classes work in each.
TEST_F(V8EngineTest, ScriptsShareAnIsolateButNotTheirGlobals) {
    SF<Vec3<float>> position(Vec3<float>(1, 2, 3));
    SPtr<OScriptBase> first = Engine("var secret = 7; SFVec3f.prototype.shout = function() { return 'mine'; };\n"
                                     "function show() { print(secret, typeof other, position.add(position), "
                                     "typeof new SFVec3f().shout); }",
                                     {{"position", AccessCode::OutputOnly, &position}});
    SPtr<OScriptBase> second = Engine("var other = 1; function show() { print(typeof secret, typeof shout,\n"
                                      "  typeof new SFVec3f().shout, new MFInt32(4, 5), Browser.name); }");
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->CallFunction("show"));
    EXPECT_TRUE(second->CallFunction("show"));
    first = nullptr;
    EXPECT_TRUE(second->CallFunction("show"));
    EXPECT_EQ(Log(), "7 undefined 2 4 6 function\n"
                     "undefined undefined undefined [4, 5] Kelvra Player (64-bit)\n"
                     "undefined undefined undefined [4, 5] Kelvra Player (64-bit)\n");
}

// The Browser object is the one instance of a class of its own: its facts as properties, its services on the
// prototype; name and version are the application's, and a number property is written as the script writes it.
TEST_F(V8EngineTest, BrowserFactsComeFromTheApplication) {
    m_registry.SetDisplayName("Viewer Nine");
    m_registry.SetVersionText("9.1");
    m_registry.GetSystemProperties().textureMemoryMB = 1234567.5f;
    SPtr<OScriptBase> engine = Engine("function show() { print(Browser.name, Browser.getVersion(),\n"
                                      "  Browser.getRenderingProperty('TextureMemory'), Browser.hasOwnProperty('print'),\n"
                                      "  typeof Object.getPrototypeOf(Browser).print, Browser.hasOwnProperty('name')); }");
    ASSERT_TRUE(engine);
    EXPECT_TRUE(engine->CallFunction("show"));
    EXPECT_EQ(Log(), "Viewer Nine 9.1 1234567.5 false function true\n");
}

// The frame rate is one over the frame time in single precision: infinite before the first frame.
TEST_F(V8EngineTest, FrameRateIsOneOverTheFrameTime) {
    SPtr<OScriptBase> engine =
        Engine("function show() { print(Browser.currentFrameRate, Browser.getCurrentFrameRate()); }");
    ASSERT_TRUE(engine);
    const std::pair<float, const char*> cases[] = {{0.0f, "Infinity Infinity\n"},
                                                   {0.02f, "50 50\n"},
                                                   {0.025f, "40 40\n"},
                                                   {0.03f, "33.333335876464844 33.333335876464844\n"}};
    for (const auto& [frameTime, printed] : cases) {
        m_registry.SetFrameTime(frameTime);
        EXPECT_TRUE(engine->CallFunction("show"));
        EXPECT_EQ(Log(), printed) << frameTime;
    }
}

// Objects a script drops are collected and their weak callbacks free the native records; an engine that goes
// frees the rest at once, while the other engines keep theirs.
TEST_F(V8EngineTest, WeakCallbacksFreeTheRecordsOfCollectedObjects) {
    SPtr<OScriptBase> engine = Engine("var kept = [];\n"
                                      "function make() { for (var i = 0; i < 20000; i++) new SFVec3f(i, 0, 0).add(\n"
                                      "  new SFVec3f(0, i, 0)); for (var j = 0; j < 10; j++) kept.push(new SFVec2f(j, 1)); }\n"
                                      "function collect() { gc(); print(kept[9].x); }");
    SPtr<OScriptBase> other = Engine("var mine = new SFColor(1, 0, 0); function show() { print(mine.g); }");
    ASSERT_TRUE(engine && other);
    const size_t before = V8LiveObjectRecords(engine.Get());
    EXPECT_TRUE(engine->CallFunction("make"));
    EXPECT_GE(V8LiveObjectRecords(engine.Get()), before + 10);
    EXPECT_TRUE(engine->CallFunction("collect"));
    EXPECT_LT(V8LiveObjectRecords(engine.Get()), before + 1000);
    EXPECT_GE(V8LiveObjectRecords(engine.Get()), before + 10);
    EXPECT_EQ(V8LiveObjectRecords(other.Get()), 1u);
    engine = nullptr;
    EXPECT_TRUE(other->CallFunction("show"));
    EXPECT_EQ(Log(), "9\n0\n");
}

// In the shared isolate a runaway or greedy script is the only one stopped: the scripts made before and after
// it keep their state and go on running. The greedy script's run clock is far out, so that on a loaded
// machine too it is the memory limit that stops it.
TEST_F(V8EngineTest, AStoppedScriptLeavesTheOthersOfItsIsolateRunning) {
    V8ScriptLimits limits;
    limits.maxRunSeconds = 0.2;
    limits.maxHeapMegabytes = 24;
    V8ScriptLimits patient = limits;
    patient.maxRunSeconds = 60;
    SPtr<OScriptBase> before = Engine("var count = 0; function tick() { print('before', ++count); }", {}, limits);
    SPtr<OScriptBase> loop = Engine("function initialize() { for (;;) {} }", {}, limits);
    SPtr<OScriptBase> greedy = Engine("var hoard = []; function initialize() {\n"
                                      "  for (;;) hoard.push(new Array(100000).fill(hoard.length)); }", {}, patient);
    SPtr<OScriptBase> after = Engine("var v = new SFVec3f(1, 1, 1); function tick() { v = v.add(v); print('after', v); }",
                                     {}, limits);
    ASSERT_TRUE(before && loop && greedy && after);
    EXPECT_TRUE(before->CallFunction("tick"));
    EXPECT_FALSE(loop->Initialize());
    EXPECT_TRUE(after->CallFunction("tick"));
    EXPECT_FALSE(greedy->Initialize());
    EXPECT_TRUE(before->CallFunction("tick"));
    EXPECT_TRUE(after->CallFunction("tick"));
    const std::string log = Log();
    EXPECT_NE(log.find("Script stopped: it ran longer than 0.2 seconds (in function initialize"), std::string::npos)
        << log;
    EXPECT_NE(log.find("Script stopped: it used more than 24 MB of memory (in function initialize"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("before 1\n"), std::string::npos);
    EXPECT_NE(log.find("after 2 2 2\n"), std::string::npos);
    EXPECT_NE(log.find("before 2\nafter 4 4 4\n"), std::string::npos) << log;
    EXPECT_TRUE(loop->IsFailed());
    EXPECT_TRUE(greedy->IsFailed());
    EXPECT_FALSE(before->IsFailed());
}

// The contexts of engines let go stay in the shared heap until the collector takes them: the scripts made
// meanwhile have allocated none of it, and each of them runs, though a full collection sees the old heap.
TEST_F(V8EngineTest, ScriptsMadeWhileOldContextsAwaitCollectionAreNotStopped) {
    V8ScriptLimits limits;
    limits.maxHeapMegabytes = 10;
    for (int round = 0; round < 8; ++round) {
        std::vector<SPtr<OScriptBase>> engines;
        for (int i = 0; i < 300; ++i) {
            engines.push_back(Engine("var speed = 2; function initialize() { total = speed * 3; }", {}, limits));
            ASSERT_TRUE(engines.back()) << round << ' ' << i << ' ' << Log();
            ASSERT_TRUE(engines.back()->Initialize()) << round << ' ' << i << ' ' << Log();
        }
    }
    EXPECT_EQ(Log(), "");
}

// Many live scripts, none past its share, whose contexts alone take the heap past V8's own limit: the limit
// follows them and no script is stopped.
TEST_F(V8EngineTest, ContextsPastV8sLimitStopNoScript) {
    V8ScriptLimits limits;
    limits.maxHeapMegabytes = 10;
    limits.heapCeilingMegabytes = 4;
    std::vector<SPtr<OScriptBase>> engines;
    for (int i = 0; i < 200; ++i) {
        engines.push_back(Engine("var held = []; for (var i = 0; i < 1000; i++) held.push({n: i});\n"
                                 "function initialize() { held.push(held.length); }",
                                 {}, limits));
        ASSERT_TRUE(engines.back()) << i << ' ' << Log();
        ASSERT_TRUE(engines.back()->Initialize()) << i << ' ' << Log();
    }
    EXPECT_EQ(Log().find("Script stopped"), std::string::npos) << Log();
}

// Idle scripts by the thousand, whose contexts alone take the heap past a gigabyte: eight times as many take
// at most fourteen times the processor time to make (V8's collector threads included), the quicker of two
// runs when the first is over. On two cores shared with other tests they take eight to nine times; when V8
// collected ever more often near its limit, they took over twenty.
TEST_F(V8EngineTest, ThousandsOfIdleScriptsTakeTimeInProportion) {
    const auto processorSeconds = [] {
        timespec now{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
    };
    const auto timeToMake = [&](int count) {
        std::vector<SPtr<OScriptBase>> engines;
        engines.reserve(static_cast<size_t>(count));
        const double start = processorSeconds();
        for (int i = 0; i < count; ++i) {
            engines.push_back(Engine("function initialize() {}"));
            if (!engines.back() || !engines.back()->Initialize())
                return -1.0;
        }
        return processorSeconds() - start;
    };
    double small = 1e30, large = 1e30;
    for (int run = 0; run < 2 && (run == 0 || large / small >= 14.0); ++run) {
        small = std::min(small, timeToMake(1000));
        large = std::min(large, timeToMake(8000));
        ASSERT_GT(small, 0) << Log();
        ASSERT_GT(large, 0) << Log();
    }
    EXPECT_LT(large / small, 14.0);
    EXPECT_EQ(Log(), "");
}

// A script within its cap that keeps a table and makes lists it keeps for a while: what it lets go of
// reaches the old generation, and is no reason to collect in full much more often than under a cap sixteen
// times as large.
TEST_F(V8EngineTest, GarbageWithinTheCapIsCollectedInFullNoMoreOftenThanUnderALargerCap) {
    const char* source = "var table = []; for (var i = 0; i < 300000; ++i) table.push({n: i, t: 'x' + i});\n"
                         "function initialize() { var kept = null, made = 0;\n"
                         "  for (var round = 0; round < 100; ++round) { var list = [];\n"
                         "    for (var i = 0; i < 100000; ++i) list.push({n: i, t: 'y' + i});\n"
                         "    kept = list; made += kept.length; }\n"
                         "  print(made, table.length); }";
    const auto fullCollectionsToRun = [&](size_t capMegabytes) -> uint64_t {
        V8ScriptLimits limits;
        limits.maxHeapMegabytes = capMegabytes;
        limits.maxRunSeconds = 120;
        SPtr<OScriptBase> engine = Engine(source, {}, limits);
        if (!engine)
            return 0;
        const uint64_t before = V8FullCollections(engine.Get());
        EXPECT_TRUE(engine->Initialize());
        EXPECT_EQ(Log(), "10000000 300000\n");
        return V8FullCollections(engine.Get()) - before;
    };
    const uint64_t underLarge = fullCollectionsToRun(1024), underSmall = fullCollectionsToRun(64);
    EXPECT_GT(underLarge, 0u);
    // Asked for whenever the heap was half the share past the cap, they came three and a half times as often.
    EXPECT_LE(underSmall, 2 * underLarge + 2) << underLarge << " under the larger cap";
}

// The idle scripts' room in the share is no reason to wait longer for a full collection: a script among many
// of them that alternates much garbage with ever more kept objects passes the share some two hundred rounds of
// garbage in and is stopped some twenty rounds later; waiting for five times the share past it took forty and more.
TEST_F(V8EngineTest, AScriptAlternatingGarbageAndKeptDataAmongManyIdleScriptsIsStoppedSoon) {
    V8ScriptLimits limits;
    limits.maxHeapMegabytes = 12;
    limits.maxRunSeconds = 120;
    std::vector<SPtr<OScriptBase>> idle;
    for (int i = 0; i < 800; ++i) {
        idle.push_back(Engine("function initialize() {}", {}, limits));
        ASSERT_TRUE(idle.back() && idle.back()->Initialize()) << Log();
    }
    SPtr<OScriptBase> greedy = Engine(
        "function initialize() { var kept = [], last = null, rounds = 0;\n"
        "  for (;;) { for (var round = 0; round < 30; ++round) { var list = [];\n"
        "      for (var i = 0; i < 100000; ++i) list.push({n: i, t: 'y' + i});\n"
        "      last = list; if (++rounds % 10 == 0) print('round', rounds); }\n"
        "    for (var i = 0; i < 200000; ++i) kept.push({n: i, t: 'k' + i}); } }",
        {}, limits);
    ASSERT_TRUE(greedy);
    EXPECT_FALSE(greedy->Initialize());
    const std::string log = Log();
    EXPECT_EQ(log.find("round 240\n"), std::string::npos) << log;
    EXPECT_NE(log.find(StoppedForMemory(limits)), std::string::npos) << log;
}

// loadURL and loadURLString keep the own interpreter's policy: no local file is handed to the desktop or read
// as text, and only a target of "_self" or "standalone" (key in lower case) loads a new world.
TEST_F(V8EngineTest, LoadUrlFollowsTheOwnInterpretersPolicy) {
    SPtr<OScriptBase> engine = Engine(
        "function initialize() {\n"
        "  Browser.loadURL('file:///etc/passwd', 'target=_blank');\n"
        "  Browser.loadURL('next.wrl', 'Target=_self');\n"
        "  Browser.loadURL(new MFString('next.wrl'), new MFString('x', 'target=_self'));\n"
        "  print(JSON.stringify(Browser.loadURLString('file:///etc/passwd')), Browser.loadURLString());\n"
        "}\n");
    ASSERT_TRUE(engine);
    EXPECT_TRUE(engine->Initialize());
    const std::string log = Log();
    EXPECT_NE(log.find("Browser.loadURL() opens only http, https, ftp and mailto addresses: /etc/passwd\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Browser.loadURL() opens only http, https, ftp and mailto addresses: next.wrl\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("\"\" undefined\n"), std::string::npos) << log;
    EXPECT_EQ(m_registry.pendingUrl, "next.wrl");
}

// A host page that records the links it is handed.
class RecordingPlugin final : public PluginBase {
public:
    explicit RecordingPlugin(std::vector<std::string>& calls) : m_calls(calls) {}
    bool Navigate(const std::string& url, const std::string& targetFrame) override {
        m_calls.push_back(url + " " + targetFrame);
        return true;
    }
    bool OpenScriptUrl(const std::string& url) override {
        m_calls.push_back("script " + url);
        return false;
    }

private:
    std::vector<std::string>& m_calls;
};

// Inside a web page the page follows every link, the targets that replace the world included.
TEST_F(V8EngineTest, InsideAPageLoadUrlHandsEveryLinkToThePage) {
    std::vector<std::string> calls;
    m_registry.SetPlugin(new RecordingPlugin(calls));
    SPtr<OScriptBase> engine = Engine(
        "function initialize() {\n"
        "  Browser.loadURL('http://example.org/a.wrl', 'target=_self');\n"
        "  Browser.loadURL('javascript:alert(1)');\n"
        "  Browser.loadURL(new MFString('http://example.org/b.html'), new MFString('target=frame'));\n"
        "  Browser.loadURL('JavaScript:alert(2)', 'target=_blank');\n"
        "}\n");
    ASSERT_TRUE(engine);
    EXPECT_TRUE(engine->Initialize());
    // A scheme in other letters is the page's script too: never navigated, so never run by the page.
    EXPECT_EQ(calls, (std::vector<std::string>{"http://example.org/a.wrl _self", "script javascript:alert(1)",
                                                "http://example.org/b.html frame", "script JavaScript:alert(2)"}));
    EXPECT_EQ(m_registry.pendingUrl, "");
    EXPECT_EQ(Log(), "");
}

} // namespace
} // namespace core
