/*
 * Checks how the VRML reader turns text into values: number lists, line counts, file heads,
 * routes, images and whole files. Short cases are held in tables of text, expected answer and
 * message, each read into a new VrmlTestWorld. Long inputs are generated, so that growing lists
 * and reading in pieces come into play. VrmlFileTest writes plain, gzip and side data files to a
 * temporary folder, and Gzip packs bytes by hand for it.
 */
#include "VrmlTestWorld.h"

#include "core/fields/MF.h"
#include "core/fields/SF.h"
#include "core/math/Vec3.h"
#include "core/module/ModelFileInfo.h"
#include "core/nodefields/SFGenericNode.h"
#include "core/routes/FieldRouteList.h"
#include "io/vrml/NumberText.h"
#include "services/media/MediaType.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace core::vrml_test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Null stands for a null node as well as for a field that is not of type F.
template <class F> F* FieldOf(NodeBase* node, const char* name) {
    return node ? dynamic_cast<F*>(node->GetField(node->GetFieldIndex(name))) : nullptr;
}

// Returns a copy, so the points stay valid on their own. When there is no "point" field, the
// answer is one point of -9s, which differs from an empty list and so cannot pass for one.
std::vector<Vec3<float>> Points(VrmlTestWorld& world, size_t i) {
    auto* points = FieldOf<MF<Vec3<float>>>(world.TopNode(i), "point");
    return points ? points->GetValue() : std::vector<Vec3<float>>{{-9, -9, -9}};
}

TEST(VrmlValues, ListsAndErrorsInValues) {
    const struct {
        const char* body;
        bool loads;
        std::vector<Vec3<float>> points;
        const char* message;
    } cases[] = {
        {"Coordinate { point [ 1,2,3 4\n5\n6 ] }", true, {{1, 2, 3}, {4, 5, 6}}, ""},
        {"Coordinate { point 1 2 3 }", true, {{1, 2, 3}}, ""},
        {"Coordinate { point [ 1 2 3 # note\n 4 5 6 ] }", true, {{1, 2, 3}, {4, 5, 6}}, ""},
        {"Coordinate { point [ 1 2 ] }", false, {}, "unexpected data while reading field value"},
        {"Coordinate { point [ 1 2 3 [ 4 5 6 ] }", false, {}, "Double ["},
        {"Coordinate { point ] }", false, {}, "Unmatched ]"},
        {"Coordinate { point [ 1e1 -.5 +2 ] }", true, {{10, -0.5f, 2}}, ""},
        // Commas are blanks, a sign starts the next element, comments may fall inside an element.
        {"Coordinate { point [ 1,2,3,,4,5,6, ] }", true, {{1, 2, 3}, {4, 5, 6}}, ""},
        {"Coordinate { point [1 2 3-4 5 6] }", true, {{1, 2, 3}, {-4, 5, 6}}, ""},
        {"Coordinate { point [ 1 # a ] note\n 2#b\n3 ] }", true, {{1, 2, 3}}, ""},
        {"Coordinate { point [ 5. -.5E+1 +.25e-0, -0 0 0 ] }", true, {{5, -5, 0.25f}, {0, 0, 0}}, ""},
        {"Coordinate { point [ 1e 2 3 ] }", false, {}, "near line 2 : unexpected data while reading field value"},
        // After an error inside a list its node keeps the elements before it, and reading goes on.
        {"Coordinate { point [ 1 2 3 4 5 0x6 ] }", true, {{1, 2, 3}, {4, 5, 0}}, "unexpected data"},
        // Line ends count once each (CR, LF or CR LF), inside an element as between elements.
        {"Coordinate { point [ 1 2 3\r\n4 5 6\r\n7 8 ] }", false, {}, "near line 4 : unexpected data"},
        {"Coordinate { point [ 1\r2\n3\r\n4 5 x ] }", false, {}, "near line 5 : unexpected data"},
        {"Coordinate { point [ 1 2 3 4 5", false, {}, "near line 2 : "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        VrmlTestWorld world;
        EXPECT_EQ(world.Read(std::string("#VRML V2.0 utf8\n") + c.body + "\n"), c.loads) << world.Log();
        // A node the error left unfinished is not kept.
        ASSERT_EQ(world.Top().GetCount(), c.loads ? 1u : 0u);
        // Points are compared only when the text loads; otherwise there is no top node to take
        // them from.
        if (c.loads) {
            EXPECT_EQ(Points(world, 0), c.points);
        }
        EXPECT_THAT(world.Log(), HasSubstr(c.message));
    }
}

TEST(VrmlValues, LineNumbersCountEveryLineEnd) {
    VrmlTestWorld world;
    world.Read("#VRML V2.0 utf8\nBox { size 1\n2\n3 bogus 1 }\n");
    EXPECT_THAT(world.Log(), HasSubstr("near line 4 : Parsed unknown field bogus"));
}

// Integers may be hexadecimal with either case of the x, so 0x1F reads as 31. A leading plus is
// refused here, though float lists take it.
TEST(VrmlValues, IntsStringsAndImages) {
    VrmlTestWorld world;
    ASSERT_TRUE(world.Read("#VRML V2.0 utf8\n"
                           "IndexedFaceSet { coordIndex [ 0x1F -2 0X0 ] }\n"
                           "Box { size 1 1 1 }\n"))
        << world.Log();
    EXPECT_EQ(FieldOf<MF<int>>(world.TopNode(0), "coordIndex")->GetValue(), (std::vector<int>{31, -2, 0}));
    VrmlTestWorld plus;
    EXPECT_FALSE(plus.Read("#VRML V2.0 utf8\nIndexedFaceSet { coordIndex [ +1 ] }\n"));
    EXPECT_THAT(plus.Log(), HasSubstr("unexpected data while reading field value"));
}

TEST(VrmlValues, IntAndDoubleListsReadAsWritten) {
    // Integers wrap to 32 bits: 0xffffffff gives -1, 2147483648 gives INT32_MIN and 4294967297,
    // which is 2^32 + 1, gives 1. Leading zeros do not mean octal, so 00000000012 is 12. A minus
    // does not combine with hexadecimal: -0x1 yields 0 and then an error at the x, with the
    // elements so far kept.
    const struct {
        const char* list;
        bool loads;
        std::vector<int> ints;
        const char* message;
    } cases[] = {
        {"[ 1,2,,3, -1 ]", true, {1, 2, 3, -1}, ""},
        {"[ 1 # c ] x\n 2-3 ]", true, {1, 2, -3}, ""},
        {"[ 0xffffffff 0Xa 2147483648 -0 -0x1 ]", true, {-1, 10, INT32_MIN, 0, 0}, "unexpected data"},
        {"[ 12345678 -123456789 4294967297 00000000012 9 ]", true, {12345678, -123456789, 1, 12, 9}, ""},
        {"7", true, {7}, ""},
        {"[ 1 2.5 ]", false, {}, "unexpected data while reading field value"},
        {"[ 1 [ 2 ]", false, {}, "Double ["},
        {"[ 1\r\n2\r3\n x ]", true, {1, 2, 3}, "near line 5 : unexpected data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        VrmlTestWorld world;
        EXPECT_EQ(world.Read(std::string("#VRML V2.0 utf8\nIndexedFaceSet { coordIndex ") + c.list + " }\n"),
                  c.loads);
        EXPECT_THAT(world.Log(), HasSubstr(c.message));
        // A case that does not load has no node to look at, so its "ints" entry stays unused.
        if (c.loads) {
            ASSERT_EQ(world.Top().GetCount(), 1u);
            EXPECT_EQ(FieldOf<MF<int>>(world.TopNode(0), "coordIndex")->GetValue(), c.ints);
        }
    }

    VrmlTestWorld doubles;
    ASSERT_TRUE(doubles.Read("#X3D V3.3 utf8\nMetadataDouble { value [ 1.5, -2e3 # c\n .25 1e-3 -0.5 ] }\n"))
        << doubles.Log();
    // The field code is part of the field's type, so it has to be named for the cast to match.
    auto* values = FieldOf<MF<double, FieldCode::MFDouble>>(doubles.TopNode(0), "value");
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(values->GetValue(), (std::vector<double>{1.5, -2000, 0.25, 1e-3, -0.5}));

    // A list the end of the text cuts off keeps what was read, in a node that stays.
    VrmlTestWorld cut;
    EXPECT_FALSE(cut.Read("#VRML V2.0 utf8\nLOD { level [ Shape { } ] range [ 1, 2.5 # c\n 3"));
    ASSERT_EQ(cut.Top().GetCount(), 1u) << cut.Log();
    // The 3 is the very last character of the text, after a comment and with no bracket or blank
    // behind it, and it still has to be kept.
    EXPECT_EQ(FieldOf<MF<float>>(cut.TopNode(0), "range")->GetValue(), (std::vector<float>{1, 2.5f, 3}));
}

TEST(VrmlValues, HugeListsReadWholeWithRoomToMatch) {
    // The first elements are short and the rest long, so a guess of the list's size from its start is
    // four times too large; the index list has a ']' in a comment early, so a guess is far too small.
    std::string text = "#VRML V2.0 utf8\nIndexedFaceSet {\ncoord Coordinate { point [\n";
    constexpr int kPoints = 60000;
    // Points 0 to 19 are the short ones. From 20 on, z is the index, so a lost or doubled point
    // shows in the last element.
    for (int i = 0; i < kPoints; ++i)
        text += i < 20 ? "0 0 0\n" : "-123.456 7.25e1 " + std::to_string(i) + "\n";
    text += "] }\ncoordIndex [ 0 1 2 -1\n";
    constexpr int kIndices = 200000;
    // Ten indices go on a line. The comment after index 30 has its own line end, so the list
    // continues on the next line.
    for (int i = 0; i < kIndices; ++i)
        text += std::to_string(i % kPoints) + (i % 10 == 9 ? ",\n" : " ") + (i == 30 ? "# ] not yet\n" : "");
    text += "]\nbogus 1\n}\n";
    VrmlTestWorld world;
    world.Read(text);
    // Every line end was counted: the unknown field is on the last line but one.
    const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    // The text ends with the line of the closing brace, which has the number "lines"; the bogus
    // field is one above it.
    EXPECT_THAT(world.Log(), HasSubstr("near line " + std::to_string(lines - 1) + " : Parsed unknown field bogus"));
    ASSERT_EQ(world.Top().GetCount(), 1u);
    const std::vector<Vec3<float>>& points =
        FieldOf<MF<Vec3<float>>>(FieldOf<SFGenericNode>(world.TopNode(0), "coord")->GetNode(), "point")->GetValue();
    ASSERT_EQ(points.size(), size_t(kPoints));
    EXPECT_EQ(points[19], (Vec3<float>{0, 0, 0}));
    float x = 0;
    // The expected x comes from ParseFloat, so the exact comparison does not depend on the
    // compiler rounding the literal the same way.
    ParseFloat("-123.456", x);
    EXPECT_EQ(points.back(), (Vec3<float>{x, 72.5f, float(kPoints - 1)}));
    // Limits the spare room to a quarter plus 64: for 60000 points the capacity may be at most
    // 75064, so a size guessed four times too large has to be given back.
    EXPECT_LE(points.capacity(), points.size() + points.size() / 4 + 64);
    const std::vector<int>& indices = FieldOf<MF<int>>(world.TopNode(0), "coordIndex")->GetValue();
    // The four indices written by hand come first, so there are 200004 in all and index 3 is their
    // -1. The last one is 199999 % 60000, which is 19999.
    ASSERT_EQ(indices.size(), size_t(kIndices + 4));
    EXPECT_EQ(indices[3], -1);
    EXPECT_EQ(indices.back(), (kIndices - 1) % kPoints);
}

// Statements before the first node fill the file info, and some META names also steer the reader.
// A bad value is logged and reading goes on.
TEST(VrmlValues, HeadFillsFileInfoAndMetaRules) {
    VrmlTestWorld world;
    ASSERT_TRUE(world.Read("#X3D V3.2 utf8\nPROFILE Interchange\nCOMPONENT Geospatial:2\nCOMPONENT NURBS\n"
                           "META \"KelvraVersion\" \"2.0.1\"\nMETA \"UseV8\" \"1\"\nMETA \"custom\" \"x\"\n"
                           "META \"KelvraMinVersion\" \"9.9\"\n"
                           "Box { static TRUE }\n"));
    const ModelFileInfo& info = world.root->GetFileInfo();
    EXPECT_EQ(info.GetSpecificationVersion(), "3.2");
    EXPECT_EQ(info.GetProfile(), "Interchange");
    EXPECT_EQ(info.GetComponentNames(), (std::vector<std::string>{"Geospatial", "NURBS"}));
    // NURBS is written without a level and gets 3, while Geospatial keeps the 2 given after the
    // colon.
    EXPECT_EQ(info.GetComponentLevels(), (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(info.GetMetaData("custom"), "x");
    // The three-part version "2.0.1" is folded into one number, with the last part as the second
    // decimal.
    EXPECT_FLOAT_EQ(world.registry.GetCompatibilityVersion(), 2.01f);
    const std::string log = world.Log();
    EXPECT_THAT(log, HasSubstr("Illegal version string in UseV8 meta tag: 1"));
    EXPECT_THAT(log, HasSubstr("This model requires version 9.9 or newer"));
    // Below 2.3 the old "static" word passes silently.
    EXPECT_THAT(log, Not(HasSubstr("Static fields are deprecated")));

    VrmlTestWorld quiet;
    EXPECT_TRUE(quiet.Read("#VRML V2.0 utf8\nMETA \"KelvraVersion\" \"2.10\"\nMETA \"Validation\" \"False\"\n"
                           "Mystery { }\n"));
    EXPECT_THAT(quiet.Log(), HasSubstr("Illegal version string in KelvraVersion meta tag: 2.10"));
    // Mystery is no known node, but the Validation tag set to False keeps that message out of the
    // log; the refused version string is still reported.
    EXPECT_THAT(quiet.Log(), Not(HasSubstr("Parsed unknown node")));
}

// Refused routes and a bad EXPORT are logged without failing the read. The first ROUTE is valid
// and uses the event forms point_changed and set_point; the others fail by node name, by field
// name and by type, a point list against an index list.
TEST(VrmlValues, RoutesCheckNamesFieldsAndTypes) {
    VrmlTestWorld world;
    EXPECT_TRUE(world.Read("#VRML V2.0 utf8\n"
                           "DEF A Coordinate { } DEF B Coordinate { } DEF S IndexedFaceSet { }\n"
                           "ROUTE A.point_changed TO B.set_point\n"
                           "ROUTE A.point TO Nobody.point\n"
                           "ROUTE A.nothing TO B.point\n"
                           "ROUTE A.point TO S.set_coordIndex\n"
                           "IMPORT A.x AS y\n"
                           "EXPORT Nobody AS z\n"));
    const std::string log = world.Log();
    EXPECT_THAT(log, HasSubstr("Parsed illegal Route, node Nobody does not exist"));
    EXPECT_THAT(log, HasSubstr("Parsed illegal Route, node A does not have a field called nothing"));
    EXPECT_THAT(log, HasSubstr("Parsed illegal Route, from A.point to S.set_coordIndex. Field mismatch"));
    EXPECT_THAT(log, HasSubstr("EXPORT node undefined: Nobody"));
    EXPECT_THAT(log, Not(HasSubstr("IMPORT")));
    NodeField* from = world.TopNode(0)->GetField(world.TopNode(0)->GetFieldIndex("point"));
    // Shows that the one valid route was really made and hangs on A's "point" field.
    ASSERT_TRUE(from->GetRouteList());
}

TEST(VrmlValues, ImageSizesAreBoundedByTheText) {
    VrmlTestWorld world;
    // No node class holds an SFImage here: a refused pixel list must still be read whole.
    EXPECT_TRUE(world.Read("#VRML V2.0 utf8\nBox { bogus 99999 99999 4 1 2 3 size 1 1 1 }\n"));

    // Sizes no integer can hold are reported as they read.
    const std::pair<const char*, const char*> cases[] = {
        {"2 1000000000000000000000000000000000000000 3", "Invalid SFImage size 2 inf 3"},
        {"-1000000000000000000000000000000 1 1", "Invalid SFImage size -1e+30 1 1"},
        {"2 -2 3", "Invalid SFImage size 2 -2 3"},
    };
    for (const auto& [header, message] : cases) {
        VrmlTestWorld sized;
        sized.Read(std::string("#VRML V2.0 utf8\nPixelTexture { image ") + header + " 0xff }\n");
        EXPECT_THAT(sized.Log(), HasSubstr(message)) << header;
    }
}

// A gzip member with one stored block (short texts only).
std::string Gzip(const std::string& bytes) {
    // Computes the CRC-32 that a gzip member carries behind its data, one bit at a time and
    // without a table.
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : bytes) {
        crc ^= c;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xFFFFFFFFu;
    // A stored block has a 16-bit length, so more than 65535 bytes would be cut off here.
    const uint16_t n = static_cast<uint16_t>(bytes.size());
    // The length 10 has to be given, because the header contains zero bytes and the string would
    // otherwise end at the first of them.
    std::string out("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10);
    out += '\x01';
    // The length is followed by its complement, both with the low byte first. For 47 bytes, 0x2F,
    // this writes 2F 00 D0 FF.
    out += static_cast<char>(n & 0xFF);
    out += static_cast<char>(n >> 8);
    out += static_cast<char>(~n & 0xFF);
    out += static_cast<char>((~n >> 8) & 0xFF);
    out += bytes;
    // The trailer is the checksum and then the unpacked size, each as four bytes from low to high.
    for (uint32_t v : {crc, static_cast<uint32_t>(bytes.size())})
        for (int i = 0; i < 4; ++i)
            out += static_cast<char>((v >> (8 * i)) & 0xFF);
    return out;
}

// Like a small sandbox: one folder per test, filled through Write and emptied by the destructor
// before the folder is removed.
class VrmlFileTest : public ::testing::Test {
protected:
    VrmlFileTest() {
        char folder[] = "/tmp/vrmlfileXXXXXX";
        dir = mkdtemp(folder);
    }
    ~VrmlFileTest() override {
        for (const std::string& file : files)
            std::remove(file.c_str());
        rmdir(dir.c_str());
    }
    // The path is noted before the file is opened. Binary mode keeps the bytes as given, which
    // gzip data and the line-end cases depend on.
    std::string Write(const std::string& name, const std::string& bytes, bool gzip) {
        const std::string path = dir + "/" + name;
        files.push_back(path);
        const std::string content = gzip ? Gzip(bytes) : bytes;
        FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(content.data(), 1, content.size(), file);
        std::fclose(file);
        return path;
    }
    std::string dir;
    std::vector<std::string> files;
};

TEST_F(VrmlFileTest, PlainGzipAndByteOrderMarkReadAlike) {
    const std::string text = "#VRML V2.0 utf8\nCoordinate { point [ 1 2 3 ] }\n";
    // All three files are written while the list is built, before the first is read. The last has
    // the UTF-8 byte order mark in front of the header, which must not hide it.
    for (const std::string& path : {Write("a.wrl", text, false), Write("b.wrl.gz", text, true),
                                    Write("c.wrl", "\xEF\xBB\xBF" + text, false)}) {
        SCOPED_TRACE(path);
        VrmlTestWorld world;
        EXPECT_TRUE(world.ReadFile(path)) << world.Log();
        EXPECT_EQ(Points(world, 0), (std::vector<Vec3<float>>{{1, 2, 3}}));
    }
    VrmlTestWorld world;
    EXPECT_FALSE(world.ReadFile(dir + "/missing.wrl"));
}

// The side file is named like the world file with ".dat" added. Its blocks are used in the order
// of the marked lists, each starting with a count of elements.
TEST_F(VrmlFileTest, SideDataFillsMarkedLists) {
    std::string side = "KELBINV2";
    auto put32 = [&side](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            side += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    // The count is in points, not numbers: 2 points are followed by 6 floats.
    put32(2);
    for (float f : {1.f, 2.f, 3.f, 4.f, 5.f, 6.f}) {
        uint32_t bits;
        // Copies the bit pattern of the float; a plain conversion would store its rounded integer
        // value.
        std::memcpy(&bits, &f, 4);
        put32(bits);
    }
    put32(1000000); // more elements than the file holds
    const std::string world_ = Write("s.wrl",
                                     "#VRML V2.0 utf8\n"
                                     "Coordinate { point [ #*DATA-8* #(2)\n ] }\n"
                                     "Coordinate { point [ #*DATA* ] }\n",
                                     false);
    Write("s.wrl.dat", side, false);
    VrmlTestWorld world;
    EXPECT_TRUE(world.ReadFile(world_)) << world.Log();
    EXPECT_EQ(Points(world, 0), (std::vector<Vec3<float>>{{1, 2, 3}, {4, 5, 6}}));
    // The second count is refused before its data is used, which leaves this list empty and the
    // read as a whole successful.
    EXPECT_TRUE(Points(world, 1).empty());
    EXPECT_THAT(world.Log(), HasSubstr("Bad array size in side data file: 1000000"));
}

TEST_F(VrmlFileTest, BigFileReadsAsItsText) {
    // Big enough that the text already read is given back during its lists: what follows each list, a
    // comment inside one, a DEF used after them and a second list all read as the same text read in place.
    std::string text = "#VRML V2.0 utf8\nDEF C Coordinate { point [\n";
    constexpr int kPoints = 700000;
    // Point i is (i + 0.5, -(i % 977), 0.001), so a point that is lost or misread at a piece
    // boundary shifts or changes the values after it. The comment in the middle holds a bracket
    // that must not end the list.
    for (int i = 0; i < kPoints; ++i)
        text += std::to_string(i) + ".5 -" + std::to_string(i % 977) + " 1e-3" +
                (i == kPoints / 2 ? " # ] a comment\n" : ",\n");
    text += "] }\nIndexedFaceSet { coord USE C coordIndex [";
    constexpr int kIndices = 1500000;
    // Every third index is -1, the others run through i * 7 modulo the number of points.
    for (int i = 0; i < kIndices; ++i)
        text += " " + std::to_string(i % 3 == 2 ? -1 : i * 7 % kPoints);
    text += " ] }\nWorldInfo { title \"after\" }\n";
    // Guards the purpose of the test: with less than 20 MiB of text the memory might not be given
    // back while reading.
    ASSERT_GT(text.size(), size_t(20) << 20);
    VrmlTestWorld fromFile;
    ASSERT_TRUE(fromFile.ReadFile(Write("big.wrl", text, false))) << fromFile.Log();
    VrmlTestWorld fromText;
    ASSERT_TRUE(fromText.Read(text)) << fromText.Log();
    ASSERT_EQ(fromFile.Top().GetCount(), 3u);
    const std::vector<Vec3<float>> points = Points(fromFile, 0);
    ASSERT_EQ(points.size(), size_t(kPoints));
    // The last point is (699999.5, -467, 0.001), since 699999 % 977 is 467.
    EXPECT_EQ(points[kPoints - 1], (Vec3<float>{kPoints - 0.5f, -float((kPoints - 1) % 977), 1e-3f}));
    // Compares inside EXPECT_TRUE, so a difference is reported without the two long lists being
    // handed over for printing.
    EXPECT_TRUE(points == Points(fromText, 0));
    NodeBase* faces = fromFile.TopNode(1);
    EXPECT_EQ(FieldOf<SFGenericNode>(faces, "coord")->GetNode(), fromFile.TopNode(0));
    const std::vector<int>& indices = FieldOf<MF<int>>(faces, "coordIndex")->GetValue();
    ASSERT_EQ(indices.size(), size_t(kIndices));
    // The last index is a -1, so the one before it is checked: 1499998 * 7 % 700000 is 699986.
    EXPECT_EQ(indices[kIndices - 2], (kIndices - 2) * 7 % kPoints);
    EXPECT_TRUE(indices == FieldOf<MF<int>>(fromText.TopNode(1), "coordIndex")->GetValue());
    EXPECT_EQ(FieldOf<SF<std::string>>(fromFile.TopNode(2), "title")->GetValue(), "after");
    EXPECT_EQ(fromFile.Log(), fromText.Log());
}

TEST(VrmlModule, AcceptsVrmlNamesAndAnnouncesItsMediaType) {
    Registry registry;
    SPtr<VRMLParser> parser(new VRMLParser(&registry));
    // Letter case does not matter, and .gz counts only behind a known extension, so a.foo.gz is
    // refused. A hint can stand in for a missing extension, as with x and VRML, but it also
    // outweighs a good one: a.wrl with the hint x3d is refused. In a hint, wrl.gz is not taken
    // apart.
    const struct {
        const char* path;
        const char* hint;
        bool accepted;
    } cases[] = {
        {"a.WRL", "", true},    {"a.wrl.gz", "", true}, {"a.x3dvz", "", true},
        {"a.ewrl", "", true},   {"x", "VRML", true},    {"a.foo.gz", "", false},
        {"x", "wrl.gz", false}, {"a.x3d", "", false},   {"a.wrl", "x3d", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parser->CanHandle(c.path, c.hint), c.accepted) << c.path << " " << c.hint;
    std::vector<MediaType> types;
    parser->AddMediaTypes(types);
    ASSERT_EQ(types.size(), 1u);
    EXPECT_EQ(types[0].GetDescription(), "vrml vorlds");
    EXPECT_EQ(types[0].GetExtensions().size(), 8u);
}

} // namespace
} // namespace core::vrml_test
