#include "driver/WorldLoadReport.h"
#include "services/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

using ::testing::HasSubstr;

std::string Nest(const std::string& inside, int levels) {
    std::string text;
    for (int level = 0; level < levels; ++level)
        text += "Transform { children [ ";
    text += inside;
    for (int level = 0; level < levels; ++level)
        text += " ] }";
    return text;
}

void WriteWorlds(const core::test::TempFolder& folder) {
    {
        std::ofstream file(folder / "chain.wrl");
        file << "#VRML V2.0 utf8\nPROTO P0 [] { Group {} }\n";
        for (int i = 1; i < 12000; ++i)
            file << "PROTO P" << i << " [] { Group { children P" << i - 1 << " {} } }\n";
        file << "P11999 {}\nShape { geometry Sphere {} }\n";
    }
    {
        std::ofstream file(folder / "chain.x3d");
        file << "<X3D profile='Full'><Scene><ProtoDeclare "
                "name='P0'><ProtoBody><Group/></ProtoBody></ProtoDeclare>\n";
        for (int i = 1; i < 6000; ++i)
            file << "<ProtoDeclare name='P" << i << "'><ProtoBody><Group><ProtoInstance name='P" << i - 1
                 << "'/></Group></ProtoBody></ProtoDeclare>\n";
        file << "<ProtoInstance name='P5999'/><Shape><Sphere/></Shape></Scene></X3D>\n";
    }
    {
        // Bodies of a thousand levels each, every one instancing the one before.
        std::ofstream file(folder / "bodies.wrl");
        file << "#VRML V2.0 utf8\nPROTO B0 [] { " << Nest("Shape { geometry Box {} }", 1000) << " }\n";
        for (int i = 1; i < 4; ++i)
            file << "PROTO B" << i << " [] { " << Nest("B" + std::to_string(i - 1) + " {}", 1000) << " }\n";
        file << "B3 {}\nShape { geometry Sphere {} }\n";
    }
    // Nests written a thousand levels deep, each holding the one before: the written levels count too.
    {
        std::ofstream file(folder / "written.wrl");
        file << "#VRML V2.0 utf8\nDEF L0 " << Nest("Shape { geometry Box {} }", 1000) << "\n";
        for (int i = 1; i < 3; ++i)
            file << "DEF L" << i << " " << Nest("USE L" + std::to_string(i - 1), 1000) << "\n";
        file << "Shape { geometry Sphere {} }\n";
    }
    {
        std::ofstream file(folder / "written.x3d");
        auto nest = [](const std::string& inside) {
            std::string text;
            for (int level = 0; level < 900; ++level)
                text = "<Transform>" + text;
            text += inside;
            for (int level = 0; level < 900; ++level)
                text += "</Transform>";
            return text;
        };
        file << "<X3D profile='Full'><Scene><Transform DEF='L0'>" << nest("<Shape><Box/></Shape>")
             << "</Transform>";
        for (int i = 1; i < 3; ++i)
            file << "<Transform DEF='L" << i << "'>"
                 << nest("<Transform USE='L" + std::to_string(i - 1) + "'/>") << "</Transform>";
        file << "<Shape><Sphere/></Shape></Scene></X3D>\n";
    }
    // A chain of files, each declaring a prototype that instances the one of the file before.
    for (int i = 0; i < 6000; ++i) {
        std::ofstream file(folder / ("f" + std::to_string(i) + ".wrl"));
        file << "#VRML V2.0 utf8\n";
        if (i == 0) {
            file << "PROTO P0 [] { Group {} }\n";
            continue;
        }
        file << "EXTERNPROTO P" << i - 1 << " [] \"f" << i - 1 << ".wrl#P" << i - 1 << "\"\n"
             << "PROTO P" << i << " [] { Group { children P" << i - 1 << " {} } }\n";
    }
    std::ofstream(folder / "extern.wrl")
        << "#VRML V2.0 utf8\nEXTERNPROTO P5999 [] \"f5999.wrl#P5999\"\nP5999 {}\n"
           "Shape { geometry Sphere {} }\n";
    // Scripts that nest instances of a thousand-level prototype through the scene's own nesting.
    for (const char* engine : {"javascript:", "javascript://V8\n"}) {
        std::ofstream file(folder / (std::string(engine).size() > 11 ? "v8.wrl" : "own.wrl"));
        file << "#VRML V2.0 utf8\nDEF Top Transform { }\nShape { geometry Sphere {} }\n"
                "DEF S Script { field SFNode top USE Top url \""
             << engine
             << "function initialize() {\n"
                "  var open = '', close = '';\n"
                "  for (var i = 0; i < 1000; i++) { open += 'Transform { children [ '; close += ' ] }'; }\n"
                "  var text = 'PROTO D [ eventIn MFNode addChildren ] { ' + open +\n"
                "             'Transform { addChildren IS addChildren }' + close + ' } D { }';\n"
                "  var t = top;\n"
                "  for (var i = 0; i < 5; i++) {\n"
                "    var made = Browser.createVrmlFromString(text);\n"
                "    t.addChildren = made; t = made[0];\n"
                "  }\n"
                "  print('nested');\n"
                "}\" }\n";
    }
}

// However a scene comes to be nested past the depth every walk can take (prototype bodies instancing
// each other in either encoding, across a chain of files, or scripts placing instances inside instances),
// what would go past it is refused with a message naming the bound, the rest of the world loads and
// runs, and the world is freed without running out of stack.
TEST(ProtoDepthTest, ScenesNestedPastTheBoundThroughPrototypesAreRefusedAndTheWorldRuns) {
    core::test::TempFolder folder;
    WriteWorlds(folder);
    const struct {
        const char* name;
        const char* message;
    } cases[] = {
        {"chain.wrl",
         "Refused to build an instance of PROTO P11999: the scene would be nested deeper than 2048 levels"},
        {"chain.x3d",
         "Refused to build an instance of PROTO P5999: the scene would be nested deeper than 2048 levels"},
        {"bodies.wrl",
         "Refused to build an instance of PROTO B3: the scene would be nested deeper than 2048 levels"},
        {"written.wrl",
         "Refused to place a Transform node in field 'children' of Transform: the scene would be "
         "nested deeper than 2048 levels"},
        {"written.x3d",
         "Refused to place a Transform node in field 'children' of Transform: the scene would be "
         "nested deeper than 2048 levels"},
        {"extern.wrl", ": the scene would be nested deeper than 2048 levels"},
        {"own.wrl", "Refused to place a D node in field 'addChildren' of Transform: the scene would be "
                    "nested deeper than 2048 levels"},
        {"v8.wrl", "Refused to place a D node in field 'addChildren' of Transform: the scene would be nested "
                   "deeper than 2048 levels"},
    };
    worldload::LoadOptions options;
    options.seconds = 0.05;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const worldload::WorldLoadReport report = worldload::LoadWorld(folder / c.name, options);
        const std::string text = report.Format();
        ASSERT_TRUE(report.loaded) << text.substr(0, 2000);
        EXPECT_THAT(text, HasSubstr(c.message)) << text.substr(0, 2000);
        EXPECT_EQ(report.nodesByType.count("Sphere"), 1u) << text.substr(0, 2000);
        EXPECT_GT(report.framesRun, 0u);
    }
}

} // namespace
