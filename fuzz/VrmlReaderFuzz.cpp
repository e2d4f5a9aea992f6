// Scene text comes from anywhere: the VRML reader must answer every input with a result, never a fault.
#include "core/module/SPtr.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/nodetable/NodeTable.h"
#include "core/scene/RootNode.h"
#include "io/vrml/VRMLParser.h"
#include "nodes/BuiltInNodeClasses.h"
#include "nodes/registry/NodeFactoryInitializer.h"
#include "nodes/registry/NodeFactoryList.h"
#include "services/Registry.h"

#include <cstdint>
#include <memory>
#include <string>

using namespace core;

namespace {

// The node classes are made once; every input gets a fresh scene root.
struct FuzzWorld {
    FuzzWorld() {
        registry.SetNodeTable(&table);
        sample = SPtr<RootNode>(new RootNode(&registry, nullptr));
        initializer = std::make_unique<NodeFactoryInitializer>(&registry, sample.Get(), BuiltInNodeClasses());
        registry.SetSetting("config/interface/contentWarnings", true);
        // A prototype nest stops after a few thousand nodes, so that each input stays quick.
        registry.SetSetting("config/loading/maxPrototypeNodes", 20000);
        registry.ReadInterfaceSettings();
    }
    Registry registry;
    NodeTable table{&registry};
    SPtr<RootNode> sample;
    std::unique_ptr<NodeFactoryInitializer> initializer;
};

FuzzWorld& World() {
    static FuzzWorld* world = new FuzzWorld();
    return *world;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzWorld& world = World();
    const std::string text(reinterpret_cast<const char*>(data), size);
    {
        SPtr<RootNode> root(new RootNode(&world.registry, nullptr));
        SPtr<VRMLParser> parser(new VRMLParser(&world.registry));
        parser->LoadString(text, &root->GetChildren(), true);
    }
    // META statements may change the browser context; the next input starts clean.
    world.registry.ResetCompatibilityVersion();
    world.registry.TakeLogText();
    return 0;
}

// The browser context reads the installed fonts, and fontconfig leaks a block while it parses its
// configuration; that is not ours to fix.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
