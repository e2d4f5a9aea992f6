#include "services/fonts/InstalledFonts.h"
#include "services/fonts/ScopedFontConfiguration.h"

#include "services/support/TempHome.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

std::string Name(const std::string& path) {
    return fs::path(path).filename().string();
}

TEST(InstalledFontsTest, WordTables) {
    const std::pair<const char*, int> charsets[] = {
        {"ANSI", 0},     {"symbol", 2},    {"SHIFTJIS", 128},   {"HANGEUL", 129},
        {"HANGUL", 129}, {"JOHAB", 130},   {"GB2312", 134},     {"CHINESEBIG5", 136},
        {"GREEK", 161},  {"TURKISH", 162}, {"VIETNAMESE", 163}, {"HEBREW", 177},
        {"ARABIC", 178}, {"RUSSIAN", 204}, {"THAI", 222},       {"EASTEUROPE", 238},
        {"ja", 0},       {"", 0},
    };
    for (const auto& [name, number] : charsets)
        EXPECT_EQ(core::CharsetFromName(name), number) << name;

    const std::pair<const char*, int> weights[] = {
        {"THIN", 100},       {"ExtraLight", 200}, {"ULTRALIGHT", 200}, {"LIGHT", 300},     {"NORMAL", 400},
        {"REGULAR", 400},    {"PLAIN", 400},      {"MEDIUM", 500},     {"SEMIBOLD", 600},  {"Bold", 700},
        {"BOLDITALIC", 700}, {"ITALICBOLD", 700}, {"ITALIC", 400},     {"EXTRABOLD", 800}, {"ULTRABOLD", 800},
        {"HEAVY", 900},      {"BLACK", 900},      {"", 400},           {"wide", 400},
    };
    for (const auto& [style, weight] : weights)
        EXPECT_EQ(core::WeightFromStyle(style), weight) << style;

    EXPECT_TRUE(core::IsItalicStyle("bolditalic"));
    EXPECT_TRUE(core::IsItalicStyle("ITALIC"));
    EXPECT_FALSE(core::IsItalicStyle("BOLD"));

    const std::pair<const char*, int> classes[] = {
        {"ROMAN", 16},      {"serif", 16},      {"SWISS", 32},  {"SANS", 32},
        {"MODERN", 48},     {"TYPEWRITER", 48}, {"SCRIPT", 64}, {"HANDWRITING", 64},
        {"DECORATIVE", 80}, {"Arial", 0},       {"", 0},
    };
    for (const auto& [name, familyClass] : classes)
        EXPECT_EQ(core::FamilyClassFromName(name), familyClass) << name;
}

TEST(InstalledFontsTest, ResolveFontFileLooksInTheWorldFolderThenTheFontFolders) {
    testsupport::TempHome home;
    std::string world = home.Root() + "/world";
    std::string fonts1 = home.Root() + "/fonts1";
    std::string fonts2 = home.Root() + "/fonts2";
    for (const std::string& folder : {world, fonts1, fonts2})
        fs::create_directories(folder);
    std::ofstream(world + "/Mine.otf") << "x";
    std::ofstream(fonts2 + "/Face.ttf") << "x";
    std::ofstream(world + "/Face.ttf.pfb") << "x";
    std::ofstream(fonts1 + "/type1.pfb") << "x";
    std::vector<std::string> folders = {fonts1, fonts2};

    EXPECT_EQ(core::ResolveFontFile("Mine.otf", world, folders), world + "/Mine.otf");
    EXPECT_EQ(core::ResolveFontFile("Face", world, folders), fonts2 + "/Face.ttf");
    EXPECT_EQ(core::ResolveFontFile("type1.pfb", world, folders), "");
    EXPECT_EQ(core::ResolveFontFile("Missing", world, folders), "");
    EXPECT_EQ(core::ResolveFontFile("", world, folders), "");
    // A named file wins over the face enumeration.
    EXPECT_EQ(core::FindFontFile({"Mine.otf", "SANS"}, "PLAIN", "", world, folders), world + "/Mine.otf");
}

TEST(InstalledFontsTest, FacesAndGenericFamiliesOnThisMachine) {
    testsupport::TempHome home; // any font cache written goes into the test's own folder
    std::vector<std::string> folders = core::GetFontFolders();
    ASSERT_FALSE(folders.empty());

    // "Arial" is not installed here; the face the system puts in its place is.
    std::string arialBold = core::FindFontFile({"Arial"}, "BOLD", "", "", folders);
    ASSERT_FALSE(arialBold.empty());
    EXPECT_TRUE(fs::exists(arialBold));
    EXPECT_EQ(Name(arialBold), "LiberationSans-Bold.ttf");

    std::string sansBoldItalic = core::FindFontFile({"SANS"}, "BOLDITALIC", "", "", folders);
    EXPECT_NE(Name(sansBoldItalic).find("Bold"), std::string::npos) << sansBoldItalic;
    EXPECT_TRUE(Name(sansBoldItalic).find("Oblique") != std::string::npos ||
                Name(sansBoldItalic).find("Italic") != std::string::npos)
        << sansBoldItalic;

    // An unknown face gives way to the next entry of the list.
    std::string mono = core::FindFontFile({"NoSuchFaceAnywhere", "TYPEWRITER"}, "PLAIN", "", "", folders);
    EXPECT_NE(Name(mono).find("Mono"), std::string::npos) << mono;
    EXPECT_EQ(core::FindFontByStyle("NoSuchFaceAnywhere", "PLAIN", ""), "");

    // The default font's file lies in one of the font folders, as the statistics display looks for it.
    std::string name = core::GetDefaultFontFileName();
    ASSERT_FALSE(name.empty());
    bool found = false;
    for (const std::string& folder : folders)
        found = found || fs::exists(folder + "/" + name);
    EXPECT_TRUE(found) << name;
}

TEST(InstalledFontsTest, NothingInstalledGivesAnEmptyResultNotAFolder) {
    std::string path;
    std::string name;
    {
        core::ScopedFontConfiguration noFonts({});
        path = core::FindFontFile({"Arial", "SANS"}, "BOLD", "", "/nonexistent", {"/usr/share/fonts"});
        name = core::GetDefaultFontFileName();
    }
    EXPECT_FALSE(core::FindFontFile({"SANS"}, "PLAIN", "", "", {}).empty());
    EXPECT_EQ(path, "");
    EXPECT_EQ(name, "");
}

} // namespace
