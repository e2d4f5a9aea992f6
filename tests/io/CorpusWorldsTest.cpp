// The worlds of a VRML textbook, each in the classic VRML encoding (.wrl), the X3D classic encoding
// (.x3dv) and X3D XML (.x3d): every one loads without a crash, a world that fails says where, and the
// encodings of one scene give the same nodes.
#include "driver/WorldLoadReport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kCorpus = fs::path(KELVRA_CORPUS_DIR) / "vrml2sourcebook";

// The extensions of the encodings read so far.
const std::vector<std::string> kExtensions = {".wrl", ".x3dv", ".x3d"};

std::vector<std::string> Chapters() {
    std::vector<std::string> chapters;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(kCorpus, ec))
        if (entry.is_directory())
            chapters.push_back(entry.path().filename().string());
    std::sort(chapters.begin(), chapters.end());
    chapters.push_back("."); // the worlds beside the chapters
    return chapters;
}

// The scene text without comments, header, profile, component and META lines, blanks squeezed:
// two files of one scene whose bodies match this way must give the same graph.
std::string SceneBody(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string body;
    for (std::string line; std::getline(in, line);) {
        const size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos)
            continue;
        const std::string_view text = std::string_view(line).substr(first);
        if (text[0] == '#' || text.rfind("PROFILE", 0) == 0 || text.rfind("COMPONENT", 0) == 0 ||
            text.rfind("META", 0) == 0)
            continue;
        body.append(text);
        body += '\n';
    }
    return body;
}

// The converter added a NavigationInfo to classic files and kept some WorldInfo nodes only in XML:
// the XML reading is compared with the classic X3D one without those two.
std::map<std::string, uint64_t> WithoutConverterExtras(std::map<std::string, uint64_t> counts) {
    counts.erase("NavigationInfo");
    counts.erase("WorldInfo");
    return counts;
}

bool ReportsFileAndLine(const worldload::WorldLoadReport& report, const std::string& path) {
    return std::any_of(report.logLines.begin(), report.logLines.end(), [&](const std::string& line) {
        return line.find(path) != std::string::npos && line.find("line ") != std::string::npos;
    });
}

class CorpusWorldsTest : public ::testing::TestWithParam<std::string> {};

TEST_P(CorpusWorldsTest, EveryWorldLoadsOrSaysWhereItFails) {
    const fs::path folder = (kCorpus / GetParam()).lexically_normal();
    if (!fs::is_directory(folder))
        GTEST_SKIP() << "no corpus at " << kCorpus << " (KELVRA_SHARED_DIR names the shared folder)";

    // Scene base name -> extension -> node counts by type.
    std::map<std::string, std::map<std::string, std::map<std::string, uint64_t>>> scenes;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (std::find(kExtensions.begin(), kExtensions.end(), entry.path().extension().string()) !=
            kExtensions.end())
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());

    for (const fs::path& file : files) {
        const std::string path = file.string();
        // Inline scenes name web addresses after local ones: a test stays off the network.
        worldload::LoadOptions options;
        options.loadInlines = false;
        const worldload::WorldLoadReport report = worldload::LoadWorld(path, options);
        if (!report.loaded) {
            EXPECT_TRUE(ReportsFileAndLine(report, path)) << report.Format();
            continue;
        }
        scenes[file.stem().string()][file.extension().string()] = report.nodesByType;
    }
    for (const auto& [scene, encodings] : scenes) {
        const auto wrl = encodings.find(".wrl");
        const auto x3dv = encodings.find(".x3dv");
        const auto x3d = encodings.find(".x3d");
        // The classic X3D file was converted from the XML one.
        if (x3dv != encodings.end() && x3d != encodings.end()) {
            EXPECT_EQ(WithoutConverterExtras(x3dv->second), WithoutConverterExtras(x3d->second)) << scene;
        }
        if (wrl == encodings.end() || x3dv == encodings.end())
            continue;
        // The converter rewrote some scenes; only the same scene text must give the same nodes.
        if (SceneBody(folder / (scene + ".wrl")) == SceneBody(folder / (scene + ".x3dv"))) {
            EXPECT_EQ(wrl->second, x3dv->second) << scene;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Chapters, CorpusWorldsTest, ::testing::ValuesIn(Chapters()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             if (info.param == ".")
                                 return std::string("TopFolder");
                             std::string name;
                             for (char c : info.param)
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

} // namespace
