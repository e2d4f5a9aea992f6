#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/fields/FieldCodes.h"
#include "core/fields/MF.h"
#include "core/fields/MFString.h"
#include "core/fields/SF.h"
#include "core/math/Vec3.h"
#include "script/ecma/OScript.h"
#include "script/ecma/ScriptInterpreter.h"
#include "support/NodeTestEnv.h"

namespace core {
namespace {

// An engine on a stand-in Script node whose browser context is a registry.
class OScriptTest : public ::testing::Test {
protected:
    OScriptTest() : m_context(&m_registry), m_node(new testsupport::StandInNode(&m_context, 181)) {
        m_registry.SetEventTime(12.5);
    }

    std::unique_ptr<OScript> Engine(const std::string& source, std::initializer_list<const char*> fields = {}) {
        auto engine = std::make_unique<OScript>(m_node.Get(), 7);
        for (const char* field : fields)
            engine->DeclareField(field);
        engine->Load(source, "Mover", "world.wrl");
        return engine;
    }
    std::string Log() { return m_registry.TakeLogText(); }

    Registry m_registry;
    testsupport::FreeStandingContext m_context;
    SPtr<NodeBase> m_node;
};

TEST_F(OScriptTest, EventsReachHandlersAndChangedOutputsComeBack) {
    auto engine = Engine("function speed(v, t) { out = v * 2; stamp = t; } function initialize() { print('ready'); }",
                         {"speed", "out", "stamp", "untouched"});
    EXPECT_TRUE(engine->Initialize());
    EXPECT_NE(Log().find("ready"), std::string::npos);

    SF<float> value(1.5f);
    EXPECT_TRUE(engine->ProcessEvent("speed", &value, AccessCode::InputOnly));
    bool changed = false;
    std::unique_ptr<NodeField> out(engine->GetChangedOutput("out", FieldCode::SFFloat, changed));
    ASSERT_TRUE(out);
    EXPECT_TRUE(changed);
    EXPECT_FLOAT_EQ(static_cast<SF<float>&>(*out).GetValue(), 3.0f);
    std::unique_ptr<NodeField> stamp(engine->GetChangedOutput("stamp", FieldCode::SFTime, changed));
    ASSERT_TRUE(stamp);
    EXPECT_DOUBLE_EQ(static_cast<SF<double>&>(*stamp).GetValue(), 12.5);
    EXPECT_FALSE(engine->GetChangedOutput("untouched", FieldCode::SFInt32, changed));
    EXPECT_FALSE(changed);

    engine->ClearChangedOutputs();
    EXPECT_FALSE(engine->GetChangedOutput("out", FieldCode::SFFloat, changed));
    EXPECT_FALSE(engine->ProcessEvent("nothing", &value, AccessCode::InputOnly));
}

TEST_F(OScriptTest, FieldValuesBecomeVariablesAndConvertBack) {
    auto engine = Engine("function go() { n = n + 1; s = s + '!'; list[2] = 'c'; count = 2.9; }",
                         {"n", "s", "list", "count"});
    SF<int32_t> n(41);
    SF<std::string> s("hi");
    MFString list(std::vector<std::string>{"a", "b"});
    engine->SetField("n", &n, AccessCode::InitializeOnly, 4);
    engine->SetField("s", &s, AccessCode::InitializeOnly, 5);
    engine->SetField("list", &list, AccessCode::InitializeOnly, 6);
    EXPECT_TRUE(engine->CallFunction("go"));
    bool changed = false;
    std::unique_ptr<NodeField> nOut(engine->GetChangedOutput("n", FieldCode::SFInt32, changed));
    std::unique_ptr<NodeField> sOut(engine->GetChangedOutput("s", FieldCode::SFString, changed));
    std::unique_ptr<NodeField> listOut(engine->GetChangedOutput("list", FieldCode::MFString, changed));
    std::unique_ptr<NodeField> countOut(engine->GetChangedOutput("count", FieldCode::SFInt32, changed));
    ASSERT_TRUE(nOut && sOut && listOut && countOut);
    EXPECT_EQ(static_cast<SF<int32_t>&>(*nOut).GetValue(), 42);
    EXPECT_EQ(static_cast<SF<std::string>&>(*sOut).GetValue(), "hi!");
    EXPECT_EQ(static_cast<MFString&>(*listOut).GetValue(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(static_cast<SF<int32_t>&>(*countOut).GetValue(), 2);
}

// A variable given a field's value keeps a copy: changing it leaves the field alone.
TEST_F(OScriptTest, AFieldVariableAndItsCopyChangeApart) {
    auto engine = Engine("function go() { g = f; g.x = 7; print(f + ' | ' + g); }", {"f"});
    SF<Vec3<float>> f(Vec3<float>(1, 2, 3));
    engine->SetField("f", &f, AccessCode::InitializeOnly, 4);
    EXPECT_TRUE(engine->CallFunction("go"));
    EXPECT_NE(Log().find("1 2 3 | 7 2 3"), std::string::npos);
}

TEST_F(OScriptTest, InputOutputFieldsFallBackToSetHandlersInX3D) {
    auto engine = Engine("function set_size(v) { seen = v; }", {"size", "seen"});
    SF<float> value(2.0f);
    m_registry.SetCompatibilityVersion(2.0f);
    EXPECT_FALSE(engine->ProcessEvent("size", &value, AccessCode::InputOutput));
    m_registry.SetCompatibilityVersion(3.3f);
    EXPECT_TRUE(engine->ProcessEvent("size", &value, AccessCode::InputOutput));
    EXPECT_FALSE(engine->ProcessEvent("size", &value, AccessCode::InputOnly));
}

TEST_F(OScriptTest, EngineMessages) {
    m_registry.SetSetting("config/interface/contentWarnings", true);
    m_registry.ReadInterfaceSettings();
    auto engine = Engine("function initialize(a) { throw new RangeError('too big'); }"
                         "function prepareEvents(a, b) { throw 'late'; }"
                         "function e(a, b, c) { }",
                         {});
    Log();
    EXPECT_TRUE(engine->Initialize());
    std::string log = Log();
    EXPECT_NE(log.find("initialize declared with non-zero argument list!"), std::string::npos) << log;
    EXPECT_NE(log.find("Unhandeled exception caught:RangeError:too big"), std::string::npos) << log;
    EXPECT_TRUE(engine->PrepareEvents());
    log = Log();
    EXPECT_NE(log.find("prepareEvents declared with more than one argument!"), std::string::npos) << log;
    EXPECT_NE(log.find("Unhandeled exception caught: late"), std::string::npos) << log;
    SF<bool> value(true);
    EXPECT_TRUE(engine->ProcessEvent("e", &value, AccessCode::InputOnly));
    EXPECT_NE(Log().find("functionName declared with more than two argument!"), std::string::npos);
    EXPECT_FALSE(engine->IsFailed());
}

TEST_F(OScriptTest, SyntaxErrorsAndRunawayScriptsFailTheEngine) {
    auto broken = Engine("function initialize() { print('never'); } x = ;");
    EXPECT_TRUE(broken->IsFailed());
    EXPECT_FALSE(broken->Initialize());
    EXPECT_NE(Log().find("ECMAParser: Error near line 7 in script node named Mover in file world.wrl : syntax error"),
              std::string::npos);

    ScriptLimits limits;
    limits.maxRunSeconds = 0.1;
    OScript runaway(m_node.Get(), 1, limits);
    runaway.Load("function initialize() { while (true) {} } function prepareEvents() { }", "", "");
    EXPECT_TRUE(runaway.Initialize());
    EXPECT_TRUE(runaway.IsFailed());
    EXPECT_FALSE(runaway.PrepareEvents());
    EXPECT_NE(Log().find("Script stopped: it ran longer than 0.1 seconds (in function initialize in script starting "
                         "at line 1 in  )"),
              std::string::npos);
}

TEST_F(OScriptTest, ExportWritesTheSourceAsRead) {
    const std::string source = "var a = 1;\nfunction f() { try { throw a; } catch (e) { return e === 1; } }\n";
    auto engine = Engine(source);
    std::ostringstream out;
    engine->Export(out, "  ");
    EXPECT_EQ(out.str(), source);
}

} // namespace
} // namespace core
