// X3D documents come from anywhere on the web: reading one must never crash, hang or grow without bound.
#include "core/module/SPtr.h"
#include "core/nodetable/NodeTable.h"
#include "core/scene/RootNode.h"
#include "io/SceneReaders.h"
#include "nodes/BuiltInNodeClasses.h"
#include "nodes/registry/NodeFactoryInitializer.h"
#include "nodes/registry/NodeFactoryList.h"
#include "services/Registry.h"

#include <cstdint>
#include <memory>
#include <string>

using namespace core;

namespace {

// One browser context for the whole run, as after start-up; each input gets a fresh world.
struct Browser {
    Browser() {
        registry.SetNodeTable(&table);
        sample = new RootNode(&registry, nullptr);
        initializer = std::make_unique<NodeFactoryInitializer>(&registry, sample.Get(), BuiltInNodeClasses());
        RegisterSceneReaders(registry);
        // A prototype nest stops after a few thousand nodes, so that each input stays quick.
        registry.SetSetting("config/loading/maxPrototypeNodes", 20000);
    }
    Registry registry;
    NodeTable table{&registry};
    SPtr<RootNode> sample;
    std::unique_ptr<NodeFactoryInitializer> initializer;
};

Browser& GetBrowser() {
    static Browser* browser = new Browser();
    return *browser;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Browser& browser = GetBrowser();
    const std::string text(reinterpret_cast<const char*>(data), size);
    SPtr<RootNode> world(new RootNode(&browser.registry, nullptr));
    browser.registry.CreateSceneFromString(text, &world->GetChildren(), "", "x3d", true);
    browser.registry.TakeLogText();
    browser.registry.ResetCompatibilityVersion();
    return 0;
}

// The browser context reads the installed fonts, and fontconfig leaks a block while it parses its
// configuration; that leak is not the reader's.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
