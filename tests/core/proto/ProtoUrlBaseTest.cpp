/*
 * Loads small worlds from a temporary home and checks which folder a texture url inside a
 * prototype instance resolves against. Each case writes its prototype files, loads a world that
 * reaches them through EXTERNPROTO, walks from the node DEF'd "It" to its ImageTexture and asks
 * the fetcher for the base address recorded with the url. The url text is t.png wherever it
 * appears, so only the place where it was written can change the answer. Expected folders are
 * suffixes of the home, and an empty suffix means the world's own folder.
 */
#include "core/module/ResourceFetcher.h"
#include "core/names/Namespace.h"
#include "core/names/NodeIdMap.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/nodefields/SFGenericNode.h"
#include "core/proto/Proto.h"
#include "core/scene/RootNode.h"
#include "driver/WorldLoadReport.h"
#include "nodes/appearance/ImageTexture.h"
#include "services/support/TempHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Creates missing folders first, as an output stream does not. The stream is a temporary that
// closes at the end of its statement, so the file is complete before a loader opens it.
void WriteFile(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The ImageTexture at the end of an instance's first body nodes (Shape, appearance, texture), through
// nested instances.
const core::ImageTexture* TextureOf(core::NodeBase* node) {
    // One step down per turn, with a limit that ends the walk even on a cycle. The longest chain
    // here is Outer, Inner, Shape, Appearance, ImageTexture, found at depth 4.
    for (int depth = 0; node && depth < 8; ++depth) {
        if (auto* texture = dynamic_cast<core::ImageTexture*>(node))
            return texture;
        if (auto* instance = dynamic_cast<core::Proto*>(node)) {
            node = instance->GetFirstBodyNode();
            continue;
        }
        // A Shape has an appearance field and is followed there. An Appearance has none, so its
        // texture is taken. A field that is missing or of another kind becomes null in the cast
        // and ends the walk.
        const char* next = node->GetFieldIndex("appearance") != core::kNoFieldIndex ? "appearance" : "texture";
        auto* field = dynamic_cast<core::SFGenericNode*>(node->GetField(node->GetFieldIndex(next)));
        node = field ? field->GetNode() : nullptr;
    }
    return nullptr;
}

// Loads the world and answers the folder that the url of the texture in the node DEF'd "It" resolves
// against, or what went wrong.
std::string TextureFolderOfIt(const std::string& path) {
    // Declared before the world, so the registry the world was built with outlives it.
    worldload::BrowserContext browser;
    worldload::LoadOptions options;
    worldload::WorldLoadReport report;
    core::SPtr<core::RootNode> world(new core::RootNode(&browser.registry, nullptr));
    worldload::LoadWorldInto(browser, *world, path, options, report);
    // Failures come back as text in place of a folder, so the comparison in the test fails and
    // prints the reason.
    if (!report.loaded)
        return "not loaded: " + report.Format();
    const core::Namespace* names = world->GetNamespace(false);
    const core::ImageTexture* texture =
        TextureOf(core::Namespace::FindNode(names->GetNodeIdMap().GetId("It"), names));
    core::ResourceFetcher* fetcher = browser.registry.GetResourceFetcher();
    // The url field carries only an index, and the fetcher turns it into the address.
    std::string base = texture && fetcher ? fetcher->GetBaseUrl(texture->url.GetBaseUrlIndex()) : "no texture";
    // The expected folders have no trailing slash, so "/blue/" has to become "/blue" before
    // comparing. The empty check guards back().
    if (!base.empty() && base.back() == '/')
        base.pop_back();
    world->GetChildren().Clear();
    return base;
}

// A texture named in a prototype resolves against the folder of the file that writes the name: the
// declaring file for the body and for the interface's defaults, the instance's file for a value the
// instance gives.
TEST(ProtoUrlBase, UrlsResolveAgainstTheFileThatWritesThem) {
    // Three ways for a url to reach the texture: written in the body, passed through one
    // interface, and passed through two.
    const char* const kLibrary =
        "#VRML V2.0 utf8\n"
        "PROTO Direct [ ] { Shape { appearance Appearance { texture ImageTexture { url \"t.png\" } } } }\n"
        "PROTO Inner [ field MFString textureUrl \"t.png\" ] {\n"
        "  Shape { appearance Appearance { texture ImageTexture { url IS textureUrl } } } }\n"
        "PROTO Outer [ field MFString textureUrl \"t.png\" ] { Inner { textureUrl IS textureUrl } }\n";
    struct Case {
        const char* instance;
        const char* folder;
    };
    // "Outer { }" hands its own default through Inner's IS and stays with the library in /blue.
    // Giving textureUrl in the world moves the answer to the world's folder, even through both
    // levels.
    const Case cases[] = {
        {"Direct { }", "/blue"},
        {"Inner { }", "/blue"},
        {"Inner { textureUrl \"t.png\" }", ""},
        {"Outer { }", "/blue"},
        {"Outer { textureUrl \"t.png\" }", ""},
        {"Local { }", ""},
    };
    // The library stays a .wrl file in both rounds, so the second also covers an X3D world using
    // VRML prototypes.
    for (const char* extension : {".wrl", ".x3dv"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.instance) + extension);
            testsupport::TempHome home;
            WriteFile(home.Root() + "/blue/library.wrl", kLibrary);
            // Wrapping one side in std::string compares the text; two plain pointers would compare
            // addresses.
            const std::string header = extension == std::string(".wrl") ? "#VRML V2.0 utf8\n"
                                                                          : "#X3D V3.2 utf8\nPROFILE Immersive\n";
            const std::string path = home.Root() + "/world" + extension;
            // The EXTERNPROTO lines give the fields without defaults, so a default can only come
            // from the library. The declarations are the same in each case and only the instance
            // changes.
            WriteFile(path, header +
                                "EXTERNPROTO Direct [ ] \"blue/library.wrl#Direct\"\n"
                                "EXTERNPROTO Inner [ field MFString textureUrl ] \"blue/library.wrl#Inner\"\n"
                                "EXTERNPROTO Outer [ field MFString textureUrl ] \"blue/library.wrl#Outer\"\n"
                                "PROTO Local [ field MFString textureUrl \"t.png\" ] {\n"
                                "  Shape { appearance Appearance { texture ImageTexture { url IS textureUrl } } } }\n"
                                "DEF It " +
                                c.instance + "\n");
            EXPECT_EQ(TextureFolderOfIt(path), home.Root() + c.folder);
        }
    }
}

// Prototypes declared in files of three folders, each body using the next: a value written in an instance
// inside a body resolves against the folder of the file that holds that body.
TEST(ProtoUrlBase, ValuesInABodyResolveAgainstTheBodysFile) {
    struct Case {
        const char* outerBody;
        const char* instance;
        const char* folder;
    };
    // The same Inner answers three folders: its default belongs to /sub/nested, a value in Outer's
    // body or Outer's default belongs to /sub, and a value in the world belongs to the home
    // itself.
    const Case cases[] = {
        {"Inner { tex \"t.png\" }", "Outer { }", "/sub"},
        {"Inner { }", "Outer { }", "/sub/nested"},
        {"Inner { tex IS t }", "Outer { }", "/sub"},
        {"Inner { tex IS t }", "Outer { t \"t.png\" }", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.outerBody) + " / " + c.instance);
        testsupport::TempHome home;
        WriteFile(home.Root() + "/sub/nested/inner.wrl",
                  "#VRML V2.0 utf8\n"
                  "PROTO Inner [ field MFString tex \"t.png\" ] {\n"
                  "  Shape { appearance Appearance { texture ImageTexture { url IS tex } } } }\n");
        // The address nested/inner.wrl is relative to this file, so it leads to sub/nested
        // although the world being loaded lies one folder higher.
        WriteFile(home.Root() + "/sub/outer.wrl", std::string("#VRML V2.0 utf8\n"
                                                              "EXTERNPROTO Inner [ field MFString tex ] "
                                                              "\"nested/inner.wrl#Inner\"\n"
                                                              "PROTO Outer [ field MFString t \"t.png\" ] { ") +
                                                      c.outerBody + " }\n");
        const std::string path = home.Root() + "/base.wrl";
        WriteFile(path, std::string("#VRML V2.0 utf8\n"
                                    "EXTERNPROTO Outer [ field MFString t ] \"sub/outer.wrl#Outer\"\n"
                                    "DEF It ") +
                            c.instance + "\n");
        EXPECT_EQ(TextureFolderOfIt(path), home.Root() + c.folder);
    }
}

} // namespace
