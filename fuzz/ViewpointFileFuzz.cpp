// A ".kvf" viewpoint file comes from anywhere: it must load or be refused, never fault. What we save
// from it must load again into the same records, and its VRML export must read as VRML.
#include "core/module/SPtr.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/nodetable/NodeTable.h"
#include "core/scene/RootNode.h"
#include "io/viewpoints/RecordedViewpoint.h"
#include "io/viewpoints/ViewpointRecorder.h"
#include "io/vrml/VRMLParser.h"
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

struct Browser {
    Browser() {
        registry.SetNodeTable(&table);
        sample = SPtr<RootNode>(new RootNode(&registry, nullptr));
        initializer =
            std::make_unique<NodeFactoryInitializer>(&registry, sample.Get(), NodeFactoryList::BuiltIn());
        std::string pattern = (std::filesystem::temp_directory_path() / "kelvra-kvf-XXXXXX").string();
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

// The XML reader takes a lead byte and the bytes after it as one character, even '&': text that is not
// UTF-8 is not kept whole, so only UTF-8 descriptions are held to the round trip.
bool IsUtf8(const std::string& text) {
    for (size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const size_t length = lead < 0x80         ? 1
                              : (lead >> 5) == 6  ? 2
                              : (lead >> 4) == 14 ? 3
                              : (lead >> 3) == 30 ? 4
                                                  : 0;
        if (length == 0 || at + length > text.size())
            return false;
        for (size_t i = 1; i < length; ++i)
            if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80)
                return false;
        at += length;
    }
    return true;
}

[[noreturn]] void Fail(const char* what, const std::string& text) {
    std::fprintf(stderr, "%s\n--- written text ---\n%s\n", what, text.c_str());
    if (FILE* file = std::fopen("fuzz-crash.bin", "wb")) {
        std::fwrite(g_input.data(), 1, g_input.size(), file);
        std::fclose(file);
        std::fprintf(stderr, "the input was written to fuzz-crash.bin\n");
    }
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Browser& browser = GetBrowser();
    g_input.assign(reinterpret_cast<const char*>(data), size);
    const std::string input = browser.folder + "/in.kvf";
    std::ofstream(input, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    ViewpointRecorder recorder(&browser.registry);
    std::string worldUrl;
    bool utf8 = true;
    if (recorder.LoadViewpointFile(input, worldUrl)) {
        for (size_t i = 0; i < recorder.GetCount(); ++i)
            utf8 = utf8 && IsUtf8(recorder.GetViewpoint(i).description);
        // Saved once, the numbers are in their written precision: a second round must give the same text.
        const std::string saved = browser.folder + "/saved.kvf";
        if (!recorder.SaveViewpointFile(saved))
            Fail("a loaded viewpoint file cannot be saved", "");
        ViewpointRecorder again(&browser.registry);
        if (!again.LoadViewpointFile(saved, worldUrl) || again.GetCount() != recorder.GetCount())
            Fail("a saved viewpoint file does not load back", ReadAll(saved));
        const std::string resaved = browser.folder + "/resaved.kvf";
        ViewpointRecorder third(&browser.registry);
        if (!again.SaveViewpointFile(resaved) || !third.LoadViewpointFile(resaved, worldUrl) ||
            (utf8 && ReadAll(resaved) != ReadAll(saved)))
            Fail("a saved viewpoint file changes when loaded and saved again", ReadAll(saved));
        for (size_t i = 0; i < recorder.GetCount(); ++i)
            if (utf8 && again.GetViewpoint(i).description != recorder.GetViewpoint(i).description)
                Fail("a description changed on its way through a viewpoint file", ReadAll(saved));

        const std::string exported = browser.folder + "/export.wrl";
        if (!recorder.ExportVrml(exported))
            Fail("a loaded viewpoint file cannot be exported", "");
        SPtr<RootNode> world(new RootNode(&browser.registry, nullptr));
        SPtr<VRMLParser> reader(new VRMLParser(&browser.registry));
        if (!reader->LoadFile(exported, &world->GetChildren()))
            Fail("the VRML export of viewpoints does not read", ReadAll(exported));
    }
    browser.registry.TakeLogText();
    return 0;
}

// The browser context reads the installed fonts, and fontconfig leaks a block while it parses its
// configuration; that is not ours to fix.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
