// A page script reading and writing a Transform's translation through the control's field object (names
// looked up and the call made through dispatch, the value as an array of floats), beside the floor: the
// same read and write as bare scene-access messages with the engine's own value layout.
#include "EngineBinding.h"
#include "app/ApplicationBase.h"
#include "app/MainWindow.h"
#include "com/DispatchTable.h"
#include "com/SafeArray.h"
#include "sai/BrowserObject.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

using namespace com;

// The control's engine, started without a window of its own, showing one Transform.
struct ControlEngine {
    ControlEngine() {
        folder = std::filesystem::temp_directory_path() / ("kelvra-sai-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder / "config");
        // Set before the engine is opened and initialised, so a config path taken from this
        // variable from then on lies in the temporary folder and not in the user's own.
        setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
        const std::string world = (folder / "world.wrl").string();
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before LoadWorld is given its path.
        std::ofstream(world) << "#VRML V2.0 utf8\nDEF T Transform { translation 1 2 3 }\n";
        std::string error;
        binding = control::EngineBinding::OpenBesideControl(error);
        // A failed start leaves browser null, and that is what both benchmarks test before they
        // touch the binding.
        if (!binding)
            return;
        core::ApplicationBase& app = binding->Application();
        app.Initialize(true, nullptr, 1, "Config/KelvraPlayer5.xml", KELVRA_PLAYER_DATA_DIR "/");
        app.Start(0, true);
        // Nothing here runs a frame after the load, yet both benchmarks look up node T as soon as
        // the constructor returns, so the world has to be in place by then.
        static_cast<core::MainWindow*>(app.GetMainWindow())->LoadWorld(world, "", "", true, false, "");
        browser = ComPtr<IDispatch>::Adopt(control::sai::CreateBrowserObject(*binding));
    }
    // Teardown runs against the order of construction: the browser object is released while the
    // binding it was made from still exists, scene access ends before the application shuts down,
    // and the folder goes last. After a failed start only the folder is left to remove.
    ~ControlEngine() {
        browser.Reset();
        if (binding) {
            binding->EndSceneAccess();
            binding->Application().Shutdown();
        }
        binding.reset();
        std::filesystem::remove_all(folder);
    }
    std::filesystem::path folder;
    std::unique_ptr<control::EngineBinding> binding;
    ComPtr<IDispatch> browser;
};

// Makes a late-bound call in two steps, name to id and then Invoke by that id. The returned
// pointer stays empty when the result holds no object.
ComPtr<IDispatch> CallByName(IDispatch* object, const Bstr& name, std::vector<Variant> arguments = {}) {
    DispId id = DISPID_UNKNOWN;
    object->GetIDsOfNames(&name, 1, &id);
    DispParams parameters;
    parameters.arguments = std::move(arguments);
    Variant result;
    object->Invoke(id, DISPATCH_METHOD, parameters, &result, nullptr);
    ComPtr<IDispatch> out;
    if (result.Object())
        ComPtr<IUnknown>(result.Object()).QueryInto(IID_IDispatch, out);
    return out;
}

// The engine handles the field object stands on, found with bare messages.
struct RawField {
    void* field = nullptr;
    void* definition = nullptr;
    uint16_t index = 0xFFFF;
    void* node = nullptr;
    // FindRaw leaves type and access at these values; they are members because messages 53 and 54
    // take them by address.
    int32_t type = 5;
    int32_t access = 3;
};

// Each message feeds the next: 4 turns the application into its world, 24 finds the node named T
// in that world, and 45 finds the node's translation field with its definition and index. Strings
// go in as pointers to std::string, and a null pointer ends each array.
RawField FindRaw(control::EngineBinding& binding) {
    const auto send = binding.SAIMessageEntry();
    RawField raw;
    void* app = &binding.Application();
    void* world = nullptr;
    void* in4[] = {app, nullptr, nullptr};
    void* out4[] = {&world, nullptr};
    send(4, in4, out4);
    const std::string name = "T";
    void* in24[] = {world, const_cast<std::string*>(&name), nullptr};
    void* out24[] = {&raw.node, nullptr};
    send(24, in24, out24);
    const std::string field = "translation";
    void* in45[] = {app, const_cast<std::string*>(&field), raw.node, nullptr};
    void* out45[] = {&raw.field, &raw.definition, &raw.index, nullptr};
    send(45, in45, out45);
    return raw;
}

void BM_SAIFieldReadWrite_Dispatch(benchmark::State& state) {
    ControlEngine engine;
    if (!engine.browser) {
        state.SkipWithError("no engine beside the control");
        return;
    }
    // The three lookups down to the field object run once, outside the timing, as FindRaw does for
    // the floor.
    ComPtr<IDispatch> scene = CallByName(engine.browser.Get(), u"getExecutionContext");
    ComPtr<IDispatch> node = CallByName(scene.Get(), u"getNamedNode", {Variant::FromText(u"T")});
    ComPtr<IDispatch> field = CallByName(node.Get(), u"getField", {Variant::FromText(u"translation")});
    const Bstr getValue = u"getValue";
    const Bstr setValue = u"setValue";
    float x = 0;
    for (auto _ : state) {
        DispId id = DISPID_UNKNOWN;
        // The name is looked up again in every pass, for the read and for the write, so that cost
        // is part of the figure.
        field->GetIDsOfNames(&getValue, 1, &id);
        Variant value;
        field->Invoke(id, DISPATCH_METHOD, DispParams{}, &value, nullptr);
        const int32_t first = 0;
        // Only element 0 is replaced; the other two go back as they were read. From the world's 1
        // 2 3, the first pass writes 1 2 3 and the second 2 2 3.
        value.Array()->PutElement({&first, 1}, Variant::FromFloat(x += 1));
        field->GetIDsOfNames(&setValue, 1, &id);
        DispParams parameters;
        parameters.arguments = {std::move(value)};
        field->Invoke(id, DISPATCH_METHOD, parameters, nullptr, nullptr);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SAIFieldReadWrite_Dispatch);

void BM_SAIFieldReadWrite_MessageFloor(benchmark::State& state) {
    ControlEngine engine;
    if (!engine.browser) {
        state.SkipWithError("no engine beside the control");
        return;
    }
    RawField raw = FindRaw(*engine.binding);
    const auto send = engine.binding->SAIMessageEntry();
    float value[3] = {};
    float x = 0;
    for (auto _ : state) {
        // Message 53 is handed only the address of value, which must therefore have room for the
        // field's three floats. The pointer arrays are rebuilt in every pass and count towards the
        // floor.
        void* in53[] = {raw.field, &raw.type, &raw.access, nullptr};
        void* out53[] = {value, nullptr};
        send(53, in53, out53);
        value[0] = x += 1;
        void* in54[] = {raw.field, &raw.type, &raw.access, value, raw.node, &raw.index, nullptr};
        void* out54[] = {nullptr, nullptr};
        send(54, in54, out54);
    }
    // One item is a read and a write together, as in the dispatch benchmark, so the two rates
    // compare directly.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SAIFieldReadWrite_MessageFloor);

} // namespace
