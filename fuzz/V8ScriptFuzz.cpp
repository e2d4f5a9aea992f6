// Script text comes from world files anyone can write: a Script node whose text runs in V8 must end, with a
// message at worst, for any input, and a runaway or greedy script must not take the process with it.
#include "core/fields/MF.h"
#include "core/fields/SF.h"
#include "core/module/SPtr.h"
#include "core/scene/RootNode.h"
#include "io/vrml/VRMLParser.h"
#include "nodes/script/Script.h"
#include "script/bindings/ScriptEngines.h"
#include "support/FuzzBrowser.h"

#include <cstdint>
#include <string>

using namespace core;

namespace {

fuzzsupport::FuzzBrowser& Browser() {
    static fuzzsupport::FuzzBrowser* browser = [] {
        fuzzsupport::FuzzBrowser* made = &fuzzsupport::FuzzBrowser::Shared();
        RegisterScriptEngines(made->registry);
        made->registry.SetSetting("config/script/maxRunMilliseconds", 50);
        made->registry.SetSetting("config/script/maxHeapMegabytes", 16);
        return made;
    }();
    return *browser;
}

// The text as the body of a VRML string.
std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::FuzzBrowser& browser = Browser();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string world = "#VRML V2.0 utf8\nDEF S Script {\n eventIn SFFloat go\n field SFVec3f v 1 2 3\n"
                              " eventOut MFFloat out\n exposedField SFNode self NULL\n url \"javascript://V8\n" +
                              Escaped(text) + "\"\n}\n";
    {
        SPtr<RootNode> root(new RootNode(&browser.registry, nullptr));
        SPtr<VRMLParser> parser(new VRMLParser(&browser.registry));
        parser->LoadString(world, &root->GetChildren(), true);
        auto* script = dynamic_cast<Script*>(root->GetChildren().GetNode(0));
        if (script) {
            SPtr<NodeBase> keep(script);
            script->Initialize();
            SF<float> value(0.5f);
            script->SetField(script->GetFieldIndex("go"), &value);
            script->PrepareEvents();
            script->EventsProcessed();
        }
    }
    browser.registry.ResetCompatibilityVersion();
    browser.registry.TakeLogText();
    return 0;
}

// V8 keeps allocations for the life of the process (its platform, the code of its built-ins), and fontconfig
// leaks a block while the browser context reads the installed fonts; neither is ours to fix.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libnode.so\nleak:libfontconfig.so\n";
}

