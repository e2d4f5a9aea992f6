/*
 * Builds viewer scene texts around file names full of quotes, brackets, line breaks and
 * backslashes, and checks that none of them changes the parsed scene. A scene kind pairs a text
 * function with a walk to the node that holds the URL; Check parses a plain name first and holds
 * the node names, log and URL of the hostile names against it. Parse clears and refills the one
 * world in the fixture, so the URL node has to be looked up after the Parse it belongs to.
 */
#include "io/wrappers/WrapperTestEnv.h"

#include "io/wrappers/CubeMapViewerScene.h"
#include "io/wrappers/ImageViewerScene.h"
#include "io/wrappers/Texture3DViewerScene.h"
#include "io/wrappers/WrapperScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>

namespace iotest {
namespace {

// File names that would end a VRML string and add scene text of their own if written as they are.
const char* const kHostileNames[] = {
    "a\"b.png",
    "x\" } } ] DEF evil Script { url \"javascript:evil()\" } ROUTE evil.a TO evil.b #.png",
    "two\nlines ] } [ \".png",
    "trailing\\",
    "C:\\dir\\pic\".png",
    "\\\\srv\\share\\x.png",
};

TEST(WrapperQuoteTest, EscapesQuotesAndBackslashesOnly) {
    EXPECT_EQ(core::WrapperScene::Quote("plain name.png"), "\"plain name.png\"");
    // The quote and the backslash gain a backslash while the line break and brackets pass
    // unchanged, so 8 characters become 12 with the outer quotes.
    EXPECT_EQ(core::WrapperScene::Quote("a\"b\\c\n]}"), "\"a\\\"b\\\\c\n]}\"");
    // A network path keeps its two leading backslashes once read back: four are written.
    EXPECT_EQ(core::WrapperScene::Quote("\\\\srv\\share"), "\"\\\\\\\\srv\\\\share\"");
}

// The parse of a scene text: its top-level node names and the log with line numbers taken out.
struct ParsedScene {
    std::vector<std::string> names;
    std::string log;
    core::NodeBase* urlNode = nullptr;
};

using TextFunction = std::function<std::string(const std::string&)>;
using UrlNodeFunction = std::function<core::NodeBase*(core::MFGenericNode&)>;

struct SceneKind {
    const char* name;
    TextFunction text;
    UrlNodeFunction urlNode; // where the file's URL ends up
};

struct HostileUrlTest : ::testing::Test {
    ParsedScene Parse(const std::string& text) {
        env.registry.TakeLogText();
        env.Top().Clear();
        // ASSERT_TRUE would not compile here: it returns without a value, and this function
        // returns a ParsedScene.
        EXPECT_TRUE(env.registry.CreateSceneFromString(text, &env.Top(), "", "vrml", true));
        ParsedScene scene;
        for (uint64_t i = 0; i < env.Top().GetCount(); ++i)
            scene.names.push_back(NodeName(env.Top().GetNode(i)));
        scene.log = env.registry.TakeLogText();
        // All digits go, not just line numbers. A name with a line break pushes the text after it
        // down a line, so the same message would otherwise carry another number.
        scene.log.erase(std::remove_if(scene.log.begin(), scene.log.end(),
                                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }),
                        scene.log.end());
        return scene;
    }
    // Every hostile name gives the graph and messages of a plain name, and reads back as it was.
    void Check(const SceneKind& kind) {
        const ParsedScene plain = Parse(kind.text("plain.png"));
        // With no nodes in the plain scene, a hostile text that yields nothing would compare as
        // equal.
        ASSERT_FALSE(plain.names.empty()) << kind.name;
        for (const char* hostile : kHostileNames) {
            const ParsedScene parsed = Parse(kind.text(hostile));
            EXPECT_EQ(parsed.names, plain.names) << kind.name << ": " << hostile;
            EXPECT_EQ(parsed.log, plain.log) << kind.name << ": " << hostile;
            core::NodeBase* node = kind.urlNode(env.Top());
            ASSERT_NE(node, nullptr) << kind.name;
            const std::vector<std::string> urls = Urls(node);
            ASSERT_EQ(urls.size(), 1u) << kind.name << ": " << hostile;
            EXPECT_EQ(urls[0], hostile) << kind.name;
        }
    }
    WrapperTestEnv env;
};

TEST_F(HostileUrlTest, ImageSceneTextsKeepTheirShapeWhateverTheFileName) {
    // The image text takes a second argument, so a lambda fixes it to true; the other two
    // functions fit TextFunction as they are.
    const SceneKind kinds[] = {
        {"image", [](const std::string& url) { return core::ImageViewerScene::Text(url, true); },
         [](core::MFGenericNode& top) {
             return FieldNode(
                 FieldNode(FieldNode(FieldNode(top.GetNode(1), "children"), "children"), "appearance"),
                 "texture");
         }},
        {"cube map", &core::CubeMapViewerScene::Text,
         [](core::MFGenericNode& top) {
             return FieldNode(FieldNode(top.GetNode(1), "appearance"), "texture");
         }},
        {"volume", &core::Texture3DViewerScene::Text,
         [](core::MFGenericNode& top) {
             return FieldNode(FieldNode(FieldNode(top.GetNode(1), "children"), "appearance"), "texture");
         }},
    };
    for (const SceneKind& kind : kinds)
        Check(kind);
}

TEST_F(HostileUrlTest, AHostileFileOnDiskIsShownUnderItsOwnName) {
    // The name keeps the .cube ending the viewer goes by, and has no slash, which would split it
    // into folder and file.
    const std::string name = "sky\" } ] [ Script { }\n.cube";
    env.WriteFile(name, "x");
    ASSERT_TRUE(core::CubeMapViewerScene::Show(&env.registry, name, env.home.Root() + "/", &env.Top()));
    ASSERT_EQ(env.Top().GetCount(), 1u);
    core::NodeBase* group = env.Top().GetNode(0);
    EXPECT_EQ(NodeName(FieldNode(group, "children", 0)), "Background");
    EXPECT_EQ(NodeName(FieldNode(group, "children", 1)), "Shape");
    // If the name broke out of its string, its Script could turn up here as a third child.
    EXPECT_EQ(FieldNode(group, "children", 2), nullptr);
}

} // namespace
} // namespace iotest
