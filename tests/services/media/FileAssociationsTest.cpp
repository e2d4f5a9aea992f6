#include "services/media/FileAssociations.h"

#include <gtest/gtest.h>

namespace core {
namespace {

TEST(FileAssociationsTest, MimeTablesRegisterEveryRowWithTheClassId) {
    std::vector<std::string> calls;
    const auto record = [&](const std::string& mime, const std::string& classId,
                            const std::string& extension) {
        calls.push_back(mime + "|" + classId + "|" + extension);
        return false; // unchained: a failure stops nothing
    };
    EXPECT_TRUE(RegisterVrmlMimeTypes("", record));
    EXPECT_TRUE(RegisterX3dMimeTypes("{id}", record));
    const std::vector<std::string> expected = {
        "model/vrml||.wrl",        "x-world/x-vrml||.wrl",      "model/x3d|{id}|.x3d",
        "model/x3d+xml|{id}|.x3d", "model/x3d+vrml|{id}|.x3dv", "x-world/x-x3d|{id}|.x3d",
    };
    EXPECT_EQ(calls, expected);
}

TEST(FileAssociationsTest, ExtensionTablesStopAtTheFirstFailure) {
    std::vector<std::string> calls;
    int failAt = -1;
    const auto record = [&](const std::string& extension, const std::string& programId,
                            const std::string& type) {
        calls.push_back(extension + "|" + programId + "|" + type);
        return static_cast<int>(calls.size()) - 1 != failAt;
    };
    EXPECT_TRUE(RegisterVrmlExtensions("Kelvra.wrl", record));
    EXPECT_EQ(calls, (std::vector<std::string>{".wrl|Kelvra.wrl|model/vrml", ".vrml|Kelvra.wrl|model/vrml",
                                               ".wrz|Kelvra.wrl|model/vrml"}));
    calls.clear();
    failAt = 1;
    EXPECT_FALSE(RegisterX3dExtensions("Kelvra.x3d", record));
    EXPECT_EQ(calls,
              (std::vector<std::string>{".x3d|Kelvra.x3d|model/x3d+xml", ".x3dz|Kelvra.x3d|model/x3d+xml"}));
    calls.clear();
    failAt = -1;
    EXPECT_TRUE(RegisterX3dExtensions("p", record));
    EXPECT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[5], ".x3dv.gz|p|model/x3d+vrml");
}

TEST(FileAssociationsTest, OpenWithLists) {
    struct Case {
        bool (*add)(const std::string&, const AddToOpenWithListFunction&);
        std::vector<std::string> extensions;
        bool chained;
    } const cases[] = {
        {AddVrmlFilesToOpenWithList, {".wrl", ".vrml", ".wrz"}, true},
        {AddX3dFilesToOpenWithList, {".x3d", ".x3dz", ".x3d.gz", ".x3dv", ".x3dvz", ".x3dv.gz"}, true},
        {AddImageFilesToOpenWithList, {".bmp", ".dds", ".jpg", ".png", ".tga"}, false},
        {AddMovieFilesToOpenWithList, {".avi", ".mpg", ".mpeg"}, false},
        {AddSoundFilesToOpenWithList, {".wav", ".mid", ".midi", ".rmi"}, false},
    };
    for (const Case& c : cases) {
        std::vector<std::string> seen;
        EXPECT_TRUE(c.add("Kelvra Player", [&](const std::string& extension, const std::string& name) {
            EXPECT_EQ(name, "Kelvra Player");
            seen.push_back(extension);
            return true;
        }));
        EXPECT_EQ(seen, c.extensions);
        // Every row fails: a chained list stops after the first, an unchained one goes on and answers true.
        seen.clear();
        const bool result = c.add("Kelvra Player", [&](const std::string& extension, const std::string&) {
            seen.push_back(extension);
            return false;
        });
        EXPECT_EQ(result, !c.chained);
        EXPECT_EQ(seen.size(), c.chained ? 1u : c.extensions.size());
    }
}

} // namespace
} // namespace core
