// A node's field set from a Java script through the scene-access peers, and from a VRML-form Java script
// through its natives, per call, beside the same set from the program's own interpreter in the same run.
// Each script sets a Transform's translation a thousand times in its eventsProcessed; the list pair sets
// a Coordinate's thousand points as one list.
#include "BenchBrowser.h"

#include "core/abstract/FrameWalks.h"
#include "core/fields/MF.h"
#include "core/module/OScriptBase.h"
#include "core/module/SceneLoaderBase.h"
#include "core/names/Namespace.h"
#include "core/names/NodeIdMap.h"
#include "core/nodetable/NodeData.h"
#include "core/scene/SceneManagerBase.h"
#include "java/JavaScriptEngines.h"
#include "script/bindings/ScriptEngines.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// The vector is made once per call and only its x changes, so the loop is mostly property writes.
// T is defined ahead of S because USE can refer only to a name already defined.
const char* const kOwnScript = "DEF T Transform {}\n"
                               "DEF S Script {\n"
                               "  field SFNode target USE T\n"
                               "  url \"javascript:\n"
                               "    function eventsProcessed() {\n"
                               "      var v = new SFVec3f(0, 0, 0);\n"
                               "      for (var i = 0; i < 1000; i++) { v.x = i; target.translation = v; }\n"
                               "    }\"\n"
                               "}\n";

// The url is relative, so it is resolved against the base URL that RunSetter gives the world.
const char* const kJavaScript = "DEF T Transform {}\n"
                                "DEF S Script {\n"
                                "  field SFNode target USE T\n"
                                "  url \"FieldSetter.class\"\n"
                                "}\n";

const char* const kVrmlJavaScript = "DEF T Transform {}\n"
                                    "DEF S Script {\n"
                                    "  field SFNode target USE T\n"
                                    "  url \"VrmlFieldSetter.class\"\n"
                                    "}\n";

// The engine of the world's Script node S.
core::OScriptBase* ScriptEngineOf(core::RootNode& world) {
    core::Namespace* space = world.GetNamespace(false);
    core::NodeBase* script = space->GetNodeIdMap().GetNode(space->GetNodeIdMap().GetId("S"));
    // A missing node S, a field 0 of another type and an empty list all end in a null result,
    // which RunSetter reports as a script that did not start.
    auto* engines =
        script ? dynamic_cast<core::MF<core::SPtr<core::OScriptBase>>*>(script->GetField(0)) : nullptr;
    return engines && !engines->GetValue().empty() ? engines->GetValue()[0].Get() : nullptr;
}

// A Coordinate of a thousand points and a script S whose target it is.
std::string ListWorld(const std::string& url) {
    // Builds the world as text, with all points at the origin. The url goes in between double
    // quotes, so the script text passed in must hold no unescaped double quote.
    std::string world = "DEF C Coordinate { point [";
    for (int i = 0; i < 1000; ++i)
        world += " 0 0 0";
    return world + " ] }\nDEF S Script {\n  field SFNode target USE C\n  url \"" + url + "\"\n}\n";
}

// The list is filled in initialize, outside the timed calls, so eventsProcessed does a single
// assignment of the whole list.
const std::string kOwnListScript =
    ListWorld("javascript:\n"
              "    var list = new MFVec3f();\n"
              "    function initialize() {\n"
              "      for (var i = 0; i < 1000; i++) list[i] = new SFVec3f(i, 0, 0);\n"
              "    }\n"
              "    function eventsProcessed() { target.point = list; }");
const std::string kJavaListScript = ListWorld("ListSetter.class");

// Writes the world to a file, loads it, starts its scripts and then times EventsProcessed on the
// engine of S. The script engines are registered before the load. Everything up to the loop is
// setup and untimed, and a failed load or start skips the run with an error.
void RunSetter(benchmark::State& state, const char* body, const std::string& folder) {
    benchsupport::BenchBrowser browser;
    core::RegisterJavaScriptEngines(browser.registry);
    core::RegisterScriptEngines(browser.registry);
    // The process id keeps two runs that share the folder from writing the same file.
    const std::string path = folder + "/bench_setter_" + std::to_string(getpid()) + ".wrl";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the loader opens it.
    std::ofstream(path) << "#VRML V2.0 utf8\n" << body;
    // Declared after the browser, so this reference is released while the registry it was built
    // with still exists.
    core::SPtr<core::RootNode> world(new core::RootNode(&browser.registry, nullptr));
    world->SetBaseUrl(folder + "/");
    const bool read =
        browser.registry.GetSceneLoader()->LoadSceneFromUrl(path, &world->GetChildren(), "", "", false);
    // Removed whether or not the load worked, so the early return below leaves no file behind.
    unlink(path.c_str());
    core::FrameWalks::InitializeScripts(*world);
    core::OScriptBase* engine = read ? ScriptEngineOf(*world) : nullptr;
    if (!engine || engine->IsFailed()) {
        state.SkipWithError("the script did not start");
        return;
    }
    for (auto _ : state)
        engine->EventsProcessed();
    // An item is one translation set for the Transform scripts, but one point for the list
    // scripts, which make a single set of 1000 points per call.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 1000);
}

void BM_FieldSetOwnInterpreter(benchmark::State& state) {
    RunSetter(state, kOwnScript, KELVRA_BENCH_JAVA_DIR);
}
BENCHMARK(BM_FieldSetOwnInterpreter)->Unit(benchmark::kMicrosecond);

void BM_FieldSetJava(benchmark::State& state) {
    RunSetter(state, kJavaScript, KELVRA_BENCH_JAVA_DIR);
}
BENCHMARK(BM_FieldSetJava)->Unit(benchmark::kMicrosecond);

void BM_FieldSetJavaVrml(benchmark::State& state) {
    RunSetter(state, kVrmlJavaScript, KELVRA_BENCH_JAVA_DIR);
}
BENCHMARK(BM_FieldSetJavaVrml)->Unit(benchmark::kMicrosecond);

void BM_ListSetOwnInterpreter(benchmark::State& state) {
    RunSetter(state, kOwnListScript.c_str(), KELVRA_BENCH_JAVA_DIR);
}
BENCHMARK(BM_ListSetOwnInterpreter)->Unit(benchmark::kMicrosecond);

void BM_ListSetJava(benchmark::State& state) {
    RunSetter(state, kJavaListScript.c_str(), KELVRA_BENCH_JAVA_DIR);
}
BENCHMARK(BM_ListSetJava)->Unit(benchmark::kMicrosecond);

} // namespace
