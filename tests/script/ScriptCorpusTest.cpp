#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ScriptTestHost.h"

namespace core {
namespace {

struct CorpusScript {
    std::string file;
    std::string text;
};

// The script texts of a world: url strings of the classic encodings that start with a script scheme
// (kept as the file writes them, escapes included), and the CDATA sections of X3D Script elements.
void CollectScripts(const std::filesystem::path& path, std::vector<CorpusScript>& scripts) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string data = buffer.str();
    const std::string name = path.string();
    if (path.extension() == ".x3d") {
        for (size_t at = data.find("<Script"); at != std::string::npos; at = data.find("<Script", at + 1)) {
            size_t end = data.find("</Script>", at);
            size_t cdata = data.find("<![CDATA[", at);
            if (cdata == std::string::npos || (end != std::string::npos && cdata > end))
                continue;
            size_t close = data.find("]]>", cdata);
            if (close == std::string::npos)
                continue;
            std::string text = data.substr(cdata + 9, close - cdata - 9);
            size_t colon = text.find(':');
            size_t first = text.find_first_not_of(" \t\r\n");
            for (const char* scheme : {"javascript:", "ecmascript:", "vrmlscript:"})
                if (first != std::string::npos && text.compare(first, std::string(scheme).size(), scheme) == 0)
                    text = text.substr(colon + 1);
            scripts.push_back({name, text});
        }
        return;
    }
    for (const char* scheme : {"\"javascript:", "\"vrmlscript:", "\"ecmascript:"}) {
        const std::string open = scheme;
        for (size_t at = data.find(open); at != std::string::npos; at = data.find(open, at + 1)) {
            size_t i = at + open.size();
            size_t j = i;
            while (j < data.size() && data[j] != '"')
                j += data[j] == '\\' ? 2 : 1;
            scripts.push_back({name, data.substr(i, std::min(j, data.size()) - i)});
        }
    }
}

// Every script of the textbook and conformance worlds parses, except those whose text is wrong.
TEST(ScriptCorpus, EveryScriptOfTheCorpusParses) {
    const std::filesystem::path corpus = KELVRA_CORPUS_DIR;
    if (!std::filesystem::is_directory(corpus))
        GTEST_SKIP() << "no corpus at " << corpus;
    // A parameter list without its comma: "function set_fraction( fraction eventTime )".
    const std::set<std::string> brokenInTheWorld = {
        "Figure30_1ScriptSlidingBall.wrl", "Figure30_1ScriptSlidingBall.x3dv", "Figure30.1ScriptSlidingBall.wrl",
        "Figure30.1ScriptSlidingBall.x3dv"};
    std::vector<CorpusScript> scripts;
    for (const char* part : {"vrml2sourcebook", "conformance-nist"}) {
        if (!std::filesystem::is_directory(corpus / part))
            continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(corpus / part)) {
            const std::string extension = entry.path().extension().string();
            if (entry.is_regular_file() && (extension == ".wrl" || extension == ".x3dv" || extension == ".x3d"))
                CollectScripts(entry.path(), scripts);
        }
    }
    EXPECT_GT(scripts.size(), 150u);
    for (const CorpusScript& script : scripts) {
        ScriptRun run;
        ScriptParser parser(run.engine, script.text, 1);
        bool parsed = parser.Parse("", script.file) != nullptr;
        bool broken = brokenInTheWorld.count(std::filesystem::path(script.file).filename().string()) > 0 &&
                      script.text.find("fraction eventTime") != std::string::npos;
        EXPECT_EQ(parsed, !broken) << script.file << ": " << parser.GetErrorMessage();
    }
}

} // namespace
} // namespace core
