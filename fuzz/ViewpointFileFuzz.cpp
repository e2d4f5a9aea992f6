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
#include "support/FuzzBrowser.h"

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

using fuzzsupport::CurrentInput;
using fuzzsupport::Fail;
using fuzzsupport::FuzzBrowser;
using fuzzsupport::ReadAll;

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzBrowser& browser = FuzzBrowser::Shared();
    CurrentInput().assign(reinterpret_cast<const char*>(data), size);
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
