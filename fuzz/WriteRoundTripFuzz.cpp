// A world we read must write out into text we can read again: any scene the readers accept, and what they
// keep of one that broke off, goes through both writers, and each written document must parse without a
// grammar error.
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

void CheckVrml(FuzzBrowser& browser, RootNode& world, bool binary) {
    const std::string path = browser.folder + "/world.wrl";
    SPtr<VRMLExporter> writer(new VRMLExporter(&browser.registry));
    if (!writer->Export(path, &world, true, binary))
        Fail("the VRML writer failed on a world that was read", "", browser.registry.GetLogText());
    SPtr<RootNode> back(new RootNode(&browser.registry, nullptr));
    SPtr<VRMLParser> reader(new VRMLParser(&browser.registry));
    if (!reader->LoadFile(path, &back->GetChildren()))
        Fail("written VRML does not read back", ReadAll(path), browser.registry.GetLogText());
    std::filesystem::remove(path + ".dat");
}

void CheckX3d(FuzzBrowser& browser, RootNode& world) {
    const std::string path = browser.folder + "/world.x3d";
    SPtr<X3DExporter> writer(new X3DExporter(&browser.registry));
    if (!writer->Export(path, &world, true, false))
        Fail("the X3D writer failed on a world that was read", "", browser.registry.GetLogText());
    const std::string text = ReadAll(path);
    SPtr<RootNode> back(new RootNode(&browser.registry, nullptr));
    if (!browser.registry.CreateSceneFromString(text, &back->GetChildren(), browser.folder, "x3d", true))
        Fail("written X3D does not read back", text, browser.registry.GetLogText());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzBrowser& browser = FuzzBrowser::Shared();
    CurrentInput().assign(reinterpret_cast<const char*>(data), size);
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
        // A world that broke off keeps what it finished: that much must write and read back as well.
        if (read || world->GetChildren().GetCount() > 0) {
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
