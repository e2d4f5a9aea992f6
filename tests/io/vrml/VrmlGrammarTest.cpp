/*
 * Feeds short VRML and X3D texts to the reader and checks what is left: whether the read
 * succeeded, what was logged, which nodes stand at the top level and which names still resolve. A
 * case builds its own VrmlTestWorld, calls Read or ReadFile on it once, and only then looks at
 * Log, Top and the root's namespace, so no messages or DEF names carry over between cases. Broken
 * input is held to two demands: an error that names the right line, and the survival of the nodes
 * finished before it.
 */
#include "VrmlTestWorld.h"

#include "core/fields/MF.h"
#include "core/fields/MFURL.h"
#include "core/fields/SF.h"
#include "core/math/Vec3.h"
#include "core/names/Namespace.h"
#include "core/names/NodeIdMap.h"
#include "core/names/ProtoList.h"
#include "core/nodefields/SFGenericNode.h"
#include "core/nodetable/NodeData.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>
#include <unistd.h>

namespace core::vrml_test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

const char kHeader[] = "#VRML V2.0 utf8\n";

// Splits on whitespace of any length. An empty string gives an empty list, so a case that names
// nothing as gone runs no lookups.
std::vector<std::string> SplitWords(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// The message is matched as a substring of the log, so an empty one matches whatever was logged
// and leaves only the result of the read to be checked.
struct MessageCase {
    const char* text;
    bool loads;
    const char* message;
};

// Each world either loads or fails, and its log holds the message given.
TEST(VrmlGrammar, HeadersAndSyntaxErrors) {
    const MessageCase cases[] = {
        {"Box {}\n", false, "line 1 : syntax error, unexpected $undefined, expecting Header"},
        {"", false, "syntax error, unexpected end of file, expecting Header"},
        {"#VRML V2.0 utf8", false, "unexpected end of file, expecting Header"},
        {"#X3D V4.0 utf8\nBox {}\n", false, "ERROR: VRMLParser: Error near line 1 : unsupported header \"#X3D V4.0 utf8\""},
        {"#VRML V2.0 ascii\nBox {}\n", false, "line 1 : unsupported header \"#VRML V2.0 ascii\""},
        {"# made by a tool\n\n#X3D 4.0 utf8\n", false, "line 3 : unsupported header \"#X3D 4.0 utf8\""},
        {"#X3D V3.3 utf8\nPROFILE Immersive\nCOMPONENT Geospatial:1\nMETA \"a\" \"b\"\nBox {}\n", true, ""},
        {"\n# leading comment\n#VRML V2.0 utf8 extra words\nBox {}\n", true, ""},
        {"#VRML V1.0 ascii\n", false, "This file format is not supported by this player"},
        {"#VRML V2.0 utf8\nBox {}\nMETA \"a\" \"b\"\n", false, "syntax error, unexpected META"},
        {"#VRML V2.0 utf8\nMETA \"a\" \"b\"\nCOMPONENT X\n", false, "syntax error, unexpected COMPONENT"},
        {"#VRML V2.0 utf8\nBox [ ]\n", false, "line 2 : syntax error, unexpected '[', expecting '{'"},
        {"#VRML V2.0 utf8\nDEF 5\n", false, "unexpected $undefined, expecting identifier"},
        // Without AS the imported or exported name stands as it is.
        {"#VRML V2.0 utf8\nIMPORT a.b\n", true, "IMPORT statement refering to unknown Inline node: a"},
        {"#VRML V2.0 utf8\nEXPORT a\n", true, "EXPORT node undefined: a"},
        {"#VRML V2.0 utf8\nIMPORT a.b AS\n", false, "unexpected end of file, expecting identifier"},
        {"#X3D V3.3 utf8\nUNIT length\n", false, "unexpected end of file, expecting identifier"},
        {"#X3D V3.3 utf8\nUNIT length metres Box {}\n", false, "syntax error, unexpected identifier"},
        {"#VRML V2.0 utf8\nBox { }\n}\nBox { }\n}\n", false, "line 3 : syntax error, unexpected '}'"},
    };
    for (const MessageCase& c : cases) {
        SCOPED_TRACE(c.text);
        // Made afresh for each case, since the log is searched as a whole and a message left from
        // an earlier case could satisfy a later one.
        VrmlTestWorld world;
        EXPECT_EQ(world.Read(c.text), c.loads) << world.Log();
        EXPECT_THAT(world.Log(), HasSubstr(c.message));
    }
}

// A header of a version or form that is not read is the one message: no syntax error follows it.
TEST(VrmlGrammar, RefusedHeaderIsItsOwnError) {
    VrmlTestWorld world;
    EXPECT_FALSE(world.Read("#X3D V4.0 utf8\nPROFILE Immersive\nBox {}\n"));
    // Compared whole rather than by substring, down to the closing line break, so a further
    // message about the PROFILE or Box lines would make it fail.
    EXPECT_EQ(world.Log(), "ERROR: VRMLParser: Error near line 1 : unsupported header \"#X3D V4.0 utf8\"; the files "
                           "read here begin with \"#VRML V2.0 utf8\" or \"#X3D V3.x utf8\"\r\n");

    // Bytes that are not printable are written escaped, and a long line is cut.
    const struct {
        // In the long case the input line has 105 characters: 5 for "#X3D " and 100 of x. The
        // message shows the first 80, which are those 5 and 75 of x, followed by three dots. In
        // the other case the quote and the backslash are escaped as well as the unprintable bytes,
        // so the quoted text stays unambiguous.
        std::string text;
        std::string shown;
    } cases[] = {
        {"#VRML \x89PNG\x1A\"\\\n", "\"#VRML \\x89PNG\\x1A\\\"\\\\\""},
        {"#X3D " + std::string(100, 'x') + "\n", "\"#X3D " + std::string(75, 'x') + "...\""},
    };
    for (const auto& c : cases) {
        VrmlTestWorld garbled;
        EXPECT_FALSE(garbled.Read(c.text));
        // The semicolon that follows the quoted header in the message pins its end, so extra
        // characters after the expected text would not match.
        EXPECT_THAT(garbled.Log(), HasSubstr("unsupported header " + c.shown + ";"));
    }
}

TEST(VrmlGrammar, OneMessagePerSyntaxError) {
    VrmlTestWorld world;
    // The first stray brace is the error. The later brace and brackets must add no messages, and
    // the Box between them must not reach the top level.
    EXPECT_FALSE(world.Read(std::string(kHeader) + "Box { } } Box { } } ] ]\n"));
    const std::string log = world.Log();
    // The first and last positions of the text are equal when it occurs once; a second syntax
    // error would move the last one further on.
    EXPECT_EQ(log.find("syntax error"), log.rfind("syntax error")) << log;
    // The node read before the error stays with text input.
    EXPECT_EQ(world.Top().GetCount(), 1u);
}

TEST(VrmlGrammar, UnknownNodesAndFieldsAreSkipped) {
    VrmlTestWorld world;
    // Skipping the body of Mystery means pairing brackets of both kinds while ignoring the brace
    // inside the string "}". For bogus, the three numbers belong to the skipped value and reading
    // resumes at the name size.
    EXPECT_TRUE(world.Read(std::string(kHeader) + "DEF Gone Mystery { a [ 1 2 { } ] s \"}\" Inner { } }\n"
                                                  "DEF Kept Box { bogus 1 2 3 size 2 3 4 other \"x\" }\n"
                                                  "Sphere { radius 2 what TRUE }\n"))
        << world.Log();
    const std::string log = world.Log();
    EXPECT_THAT(log, HasSubstr("line 2 : Parsed unknown node Mystery, skipping...."));
    EXPECT_THAT(log, HasSubstr("line 3 : Parsed unknown field bogus, skipping...."));
    EXPECT_THAT(log, HasSubstr("Parsed unknown field what, skipping...."));
    // Three nodes are written, but Mystery leaves no placeholder, so the Box has index 0 and the
    // Sphere index 1.
    ASSERT_EQ(world.Top().GetCount(), 2u);
    NodeBase* box = world.TopNode(0);
    // The skipped node's DEF name went with it.
    EXPECT_EQ(box->GetName(), "Kept");
    // A negative id is how the map answers for a name it does not hold.
    EXPECT_LT(world.root->GetNamespace(false)->GetNodeIdMap().GetId("Gone"), 0);
    auto* size = dynamic_cast<SF<Vec3<float>>*>(box->GetField(box->GetFieldIndex("size")));
    ASSERT_TRUE(size);
    // These numbers come right after the skipped 1 2 3, so a skip that stopped too early or ran
    // too far would show up here.
    EXPECT_EQ(size->GetValue(), Vec3<float>(2, 3, 4));
}

// Extension fields whose values are nodes: each value goes whole, and the rest of the node and of the
// world is read.
TEST(VrmlGrammar, UnknownFieldWithANodeValueIsSkippedWhole) {
    // The skipped values cover the forms a node value can take: a DEF, a USE of a name defined
    // inside another skipped value, a type with a comment and line breaks before its body, NULL,
    // and a bracketed list with nested nodes. Known fields stand before and after them, to show
    // that reading picks up again in the right place.
    const std::string body = "Shape {\n"
                             "  appearance Appearance {\n"
                             "    material Material { diffuseColor 1 0 0 }\n"
                             "    normalTexture DEF NT ImageTexture { url \"n.png\" }\n"
                             "    again USE NT\n"
                             "    plain # a comment between the type and its body\n"
                             "      ImageTexture\n"
                             "      { url \"}\" }\n"
                             "    none NULL\n"
                             "    nodes [ Group { } DEF G Group { children [ Shape { } ] } USE G ]\n"
                             "    texture ImageTexture { url \"kept.png\" }\n"
                             "  }\n"
                             "  geometry Box { size 1 2 3 }\n"
                             "}\n"
                             "Sphere { }\n";
    for (const char* header : {kHeader, "#X3D V3.3 utf8\n"}) {
        SCOPED_TRACE(header);
        VrmlTestWorld world;
        ASSERT_TRUE(world.Read(header + body)) << world.Log();
        const std::string log = world.Log();
        EXPECT_THAT(log, Not(HasSubstr("syntax error")));
        for (const char* name : {"normalTexture", "again", "plain", "none", "nodes"})
            EXPECT_THAT(log, HasSubstr("Parsed unknown field " + std::string(name) + ", skipping...."));
        // Lines inside the skipped values are still counted.
        EXPECT_THAT(log, HasSubstr("line 10 : Parsed unknown field none"));
        // The DEF inside a skipped value must not register its name, and the later USE NT, skipped
        // too, must not fail the read for want of it.
        EXPECT_LT(world.root->GetNamespace(false)->GetNodeIdMap().GetId("NT"), 0);
        ASSERT_EQ(world.Top().GetCount(), 2u);
        NodeBase* shape = world.TopNode(0);
        // Gives null for a null node or a field that does not hold a single node, so calls can be
        // chained and only the final result needs checking.
        auto child = [](NodeBase* node, const char* field) {
            auto* value = node ? dynamic_cast<SFGenericNode*>(node->GetField(node->GetFieldIndex(field))) : nullptr;
            return value ? value->GetNode() : nullptr;
        };
        NodeBase* appearance = child(shape, "appearance");
        NodeBase* texture = child(appearance, "texture");
        ASSERT_NE(texture, nullptr);
        auto* url = dynamic_cast<MFURL*>(texture->GetField(texture->GetFieldIndex("url")));
        ASSERT_TRUE(url && url->GetValue().size() == 1u);
        // The skipped textures have urls of their own, "n.png" and "}", so this also shows that
        // none of them ended up in the known texture field.
        EXPECT_EQ(url->GetValue()[0].url, "kept.png");
        EXPECT_NE(child(appearance, "material"), nullptr);
        NodeBase* box = child(shape, "geometry");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(static_cast<SF<Vec3<float>>*>(box->GetField(box->GetFieldIndex("size")))->GetValue(),
                  Vec3<float>(1, 2, 3));
    }
}

// A bare-word value of an unknown field is part of that field: only the field is reported, and the
// fields after it are read.
TEST(VrmlGrammar, UnknownFieldWithAWordValueIsReportedOnce) {
    // The value is what follows the field name in the text; the word is the part of it that could
    // be mistaken for a field name and must not be reported as one.
    struct Case {
        const char* value;
        const char* word;
    };
    const Case cases[] = {{"TRUE", "TRUE"}, {"FALSE", "FALSE"}, {"NULL", "NULL"}, {"IS link", "link"},
                          {"[ TRUE FALSE ]", "TRUE"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        VrmlTestWorld world;
        ASSERT_TRUE(world.Read(std::string(kHeader) + "Transform {\n  shadowVolumes " + c.value +
                               "\n  translation 1 2 3\n  children Shape { geometry Box { } }\n}\n"))
            << world.Log();
        const std::string log = world.Log();
        EXPECT_THAT(log, HasSubstr("line 3 : Parsed unknown field shadowVolumes, skipping...."));
        // Equal first and last positions mean a single report, which also rules out FALSE in the
        // bracketed case, where only TRUE is looked for by name.
        EXPECT_EQ(log.find("Parsed unknown field"), log.rfind("Parsed unknown field")) << log;
        EXPECT_THAT(log, Not(HasSubstr("Parsed unknown field " + std::string(c.word))));
        ASSERT_EQ(world.Top().GetCount(), 1u);
        NodeBase* transform = world.TopNode(0);
        auto* translation =
            dynamic_cast<SF<Vec3<float>>*>(transform->GetField(transform->GetFieldIndex("translation")));
        ASSERT_TRUE(translation);
        EXPECT_EQ(translation->GetValue(), Vec3<float>(1, 2, 3));
    }
}

// Opens 3000 PROTO bodies inside one another and closes none. The depth has to be refused with its
// own message, before the parser gives up with one about memory.
TEST(VrmlGrammar, DeepNestingEndsSayingTheNestingIsTooDeep) {
    VrmlTestWorld world;
    std::string text(kHeader);
    for (int i = 0; i < 3000; ++i)
        text += "PROTO P [] { ";
    EXPECT_FALSE(world.Read(text));
    EXPECT_THAT(world.Log(), HasSubstr("Nodes nested too deeply"));
    EXPECT_THAT(world.Log(), Not(HasSubstr("memory")));
}

// The nodes of a list by DEF name, a grouping node's children in brackets: "A T(B)".
std::string Outline(const MFGenericNode& list) {
    // Calls itself for children, so depth shows as nested brackets: G holding B inside T gives
    // "T(G(B))".
    std::string text;
    for (const auto& node : list.GetNodes()) {
        if (!text.empty())
            text += ' ';
        text += node->GetName();
        auto* children = dynamic_cast<MFGenericNode*>(node->GetField(node->GetFieldIndex("children")));
        // The pointer is null for nodes without a children list, such as Shape. An empty list adds
        // no brackets, so a finished "DEF A Group { }" reads as plain "A".
        if (children && children->GetCount() > 0)
            text += "(" + Outline(*children) + ")";
    }
    return text;
}

// A world that breaks off keeps what it finished: whole nodes, and the grouping nodes whose children were
// being read, with their whole children. A node cut anywhere else, an instance or a declaration goes with
// everything inside it, its name and its routes.
TEST(VrmlGrammar, BrokenOffWorldKeepsItsFinishedNodes) {
    const std::string proto = "PROTO P [ field SFFloat f 1 ] { Group { } }\nDEF A P { }\n";
    // The kept text is the exact outline of the top level; gone lists names, parted by spaces,
    // that must resolve to neither a node nor a declaration. Where the text breaks off decides the
    // outcome: T cut while reading its children stays as "T(B)", but U cut inside its metadata
    // field goes and takes its finished child V along, which leaves only "S".
    const struct {
        std::string text;
        const char* kept;
        const char* gone;
    } cases[] = {
        {"DEF A Shape { geometry Box { } }\nDEF T Transform { translation 1 0 0 children [ DEF B Shape { } "
         "DEF C Shape { geometry Sphere { radius",
         "A T(B)", "C"},
        {"DEF A Shape { }\nDEF S Shape { appearance Appearance { material DEF M Material { diffuseColor 1 0",
         "A", "S M"},
        {"DEF A Group { }\nDEF T Transform { children [ DEF G Group { children [ DEF B Shape { } "
         "DEF C Shape { geometry Box { size 1",
         "A T(G(B))", "C"},
        // A value cut short stands as far as it was read, as after any error in a value.
        {"DEF A Shape { }\nDEF T Transform { children [ DEF B Shape { } ] translation 1 0", "A T(B)", ""},
        {"DEF A Shape { }\nDEF T Transform { children [ DEF B Shape { } ] }\n\x01\x7f\xff{ [ garbage", "A T(B)",
         ""},
        {"DEF S PositionInterpolator { }\n"
         "DEF U Transform { children [ DEF V Shape { } ROUTE S.value_changed TO U.set_translation ] } ROUTE",
         "S U(V)", ""},
        {"DEF S PositionInterpolator { }\n"
         "DEF U Transform { children [ DEF V Shape { } ROUTE S.value_changed TO U.set_translation ] "
         "metadata DEF W MetadataString { value [ \"a\" ",
         "S", "U V W"},
        {proto + "PROTO Q [ field SFFloat g 2 ] { Group { children [ Shape { } ", "A", "Q"},
        // The declaration is dropped while nodes refused inside its interface are still held for it.
        {proto + "PROTO Q [ field MFNode n Inline { field MFNode n\nDirectionalLight", "A", "Q"},
        {proto + "DEF I P { f 2", "A", "I"},
        {proto + "DEF T Transform { children [ DEF I P { f", "A T", "I"},
        {"DEF A Shape { }\nEXTERNPROTO E [ field SFFloat f field", "A", "E"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        VrmlTestWorld world;
        EXPECT_FALSE(world.Read(std::string(kHeader) + c.text));
        EXPECT_THAT(world.Log(), HasSubstr("VRMLParser: Error near line "));
        EXPECT_EQ(Outline(world.Top()), c.kept);
        Namespace* space = world.root->GetNamespace(false);
        for (const std::string& name : SplitWords(c.gone)) {
            const int64_t id = space->GetNodeIdMap().GetId(name);
            // The name may still have an id in the map, as long as no node is found under it.
            EXPECT_TRUE(id < 0 || !Namespace::FindNode(id, space)) << name;
            // Both lookups run on each name, so the list can mix DEF names such as C with
            // declarations such as Q and E.
            EXPECT_EQ(ProtoList::FindProtoDefinition(space, name, false), nullptr) << name;
        }
        // Matters most for the EXTERNPROTO cut off inside its interface, which must not leave a
        // load waiting for a declaration that was dropped.
        EXPECT_TRUE(world.root->GetExternProtoLoads().empty());
    }
    // A finished declaration stays whole and makes instances.
    VrmlTestWorld world;
    EXPECT_FALSE(world.Read(std::string(kHeader) + proto + "P {"));
    EXPECT_NE(ProtoList::FindProtoDefinition(world.root->GetNamespace(false), "P", false), nullptr);
    // The unfinished instance of P has no DEF name, but it would still show: Outline adds a space
    // before each further node, so a leftover would give more than "A".
    EXPECT_EQ(Outline(world.Top()), "A");
}

TEST(VrmlGrammar, BrokenOffFileKeepsItsFinishedNodes) {
    VrmlTestWorld world;
    // A writable array, because mkdtemp replaces the trailing X characters in place with the name
    // it picked.
    char folder[] = "/tmp/vrmlgrammarXXXXXX";
    ASSERT_TRUE(mkdtemp(folder));
    const std::string path = std::string(folder) + "/broken.wrl";
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(file);
    std::fputs("#VRML V2.0 utf8\nDEF A Box { }\nBox { ] \n", file);
    // Closing flushes the buffered text to disk, so it must come before the read.
    std::fclose(file);
    EXPECT_FALSE(world.ReadFile(path));
    EXPECT_EQ(Outline(world.Top()), "A");
    // Reading from a file puts the path between the line number and the message, which text input
    // leaves out.
    EXPECT_THAT(world.Log(), HasSubstr("VRMLParser: Error near line 3 in file " + path + " : syntax error"));
    // The file goes first, since rmdir removes only an empty folder.
    std::remove(path.c_str());
    rmdir(folder);
}

} // namespace
} // namespace core::vrml_test
