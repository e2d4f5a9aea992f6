// A world we read must write out into text we can read again: any scene the readers accept goes
// through both writers, and each written document must parse without a grammar error.
// Input: a VRML world, or an X3D document when the first byte is '<'. The VRML writer puts large
// lists into the binary side file when the input's last byte is odd.
#include "core/module/SPtr.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/nodetable/NodeTable.h"
#include "core/scene/RootNode.h"
#include "io/SceneReaders.h"
#include "io/vrml/VRMLExporter.h"
#include "io/vrml/VRMLParser.h"
#include "io/x3d/X3DExporter.h"
#include "nodes/registry/NodeFactoryInitializer.h"
#include "nodes/registry/NodeFactoryList.h"
#include "services/Registry.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>

using namespace core;

namespace {

// One browser context with every node class and the scene readers; a private folder takes the
// written files, overwritten by each input.
struct Browser {
    Browser() {
        registry.SetNodeTable(&table);
        sample = SPtr<RootNode>(new RootNode(&registry, nullptr));
        initializer =
            std::make_unique<NodeFactoryInitializer>(&registry, sample.Get(), NodeFactoryList::BuiltIn());
        RegisterSceneReaders(registry);
        std::string pattern = (std::filesystem::temp_directory_path() / "kelvra-roundtrip-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        folder = pattern;
    }
    Registry registry;
    NodeTable table{&registry};
    SPtr<RootNode> sample;
    std::unique_ptr<NodeFactoryInitializer> initializer;
    std::string folder;
};

void RemoveFolder();

Browser& GetBrowser() {
    // Never destroyed: the node classes outlive every world; only the folder goes at exit.
    static Browser* browser = [] {
        auto* made = new Browser();
        std::atexit(RemoveFolder);
        return made;
    }();
    return *browser;
}

void RemoveFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(GetBrowser().folder, ignored);
}

// The input being run, kept for the report of a failed check.
std::string g_input;

std::string ReadAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

[[noreturn]] void Fail(const char* what, const std::string& text, Registry& registry) {
    std::fprintf(stderr, "%s\n--- written text ---\n%s\n--- log ---\n%s\n", what, text.c_str(),
                 registry.GetLogText().c_str());
    if (FILE* file = std::fopen("fuzz-crash.bin", "wb")) {
        std::fwrite(g_input.data(), 1, g_input.size(), file);
        std::fclose(file);
        std::fprintf(stderr, "the input was written to fuzz-crash.bin\n");
    }
    std::abort();
}

void CheckVrml(Browser& browser, RootNode& world, bool binary) {
    const std::string path = browser.folder + "/world.wrl";
    SPtr<VRMLExporter> writer(new VRMLExporter(&browser.registry));
    if (!writer->Export(path, &world, true, binary))
        Fail("the VRML writer failed on a world that was read", "", browser.registry);
    SPtr<RootNode> back(new RootNode(&browser.registry, nullptr));
    SPtr<VRMLParser> reader(new VRMLParser(&browser.registry));
    if (!reader->LoadFile(path, &back->GetChildren()))
        Fail("written VRML does not read back", ReadAll(path), browser.registry);
    std::filesystem::remove(path + ".dat");
}

void CheckX3d(Browser& browser, RootNode& world) {
    const std::string path = browser.folder + "/world.x3d";
    SPtr<X3DExporter> writer(new X3DExporter(&browser.registry));
    if (!writer->Export(path, &world, true, false))
        Fail("the X3D writer failed on a world that was read", "", browser.registry);
    const std::string text = ReadAll(path);
    SPtr<RootNode> back(new RootNode(&browser.registry, nullptr));
    if (!browser.registry.CreateSceneFromString(text, &back->GetChildren(), browser.folder, "x3d", true))
        Fail("written X3D does not read back", text, browser.registry);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Browser& browser = GetBrowser();
    g_input.assign(reinterpret_cast<const char*>(data), size);
    if (size == 0)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    {
        SPtr<RootNode> world(new RootNode(&browser.registry, nullptr));
        bool read = false;
        if (text[0] == '<') {
            read = browser.registry.CreateSceneFromString(text, &world->GetChildren(), browser.folder, "x3d",
                                                          true);
        } else {
            SPtr<VRMLParser> reader(new VRMLParser(&browser.registry));
            read = reader->LoadString(text, &world->GetChildren(), true);
        }
        if (read) {
            CheckVrml(browser, *world, (data[size - 1] & 1) != 0);
            CheckX3d(browser, *world);
        }
    }
    // META statements may change the browser context; the next input starts clean.
    browser.registry.ResetCompatibilityVersion();
    browser.registry.TakeLogText();
    return 0;
}

// The browser context reads the installed fonts, and fontconfig leaks a block while it parses its
// configuration; that is not ours to fix.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
