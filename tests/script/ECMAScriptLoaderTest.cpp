/*
 * Runs the script loader on files and strings and checks the outcome through the script engine and
 * the registry's log. A loader comes from the registry, puts its source into an OScript, and the
 * engine's globals or the logged message tell whether that worked. The refused inputs are a
 * missing file, a device, an oversized packed file and a syntax error.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "core/module/ScriptLoaderBase.h"
#include "script/ecma/ECMAScriptLoader.h"
#include "script/ecma/OScript.h"
#include "script/ecma/ScriptInterpreter.h"
#include "services/media/MediaType.h"
#include "support/NodeTestEnv.h"

namespace core {
namespace {

class ECMAScriptLoaderTest : public ::testing::Test {
protected:
    ECMAScriptLoaderTest() : m_context(&m_registry), m_node(new testsupport::StandInNode(&m_context, 181)) {
        RegisterScriptLoader(m_registry);
    }
    ~ECMAScriptLoaderTest() override {
        for (const std::string& path : m_files)
            std::remove(path.c_str());
    }

    // The process id keeps test processes running side by side from sharing a file. The path is
    // noted before the file exists, so the destructor removes it even when a test stops early.
    std::string TempPath(const char* name) {
        m_files.push_back(::testing::TempDir() + "kelvra_loader_" + std::to_string(getpid()) + "_" + name);
        return m_files.back();
    }
    // The name only selects a loader by its extension. m_loader owns the result, so the returned
    // pointer is good until the next call replaces it.
    ScriptLoaderBase* Loader() {
        m_loader = m_registry.CreateLoader(kModuleScriptLoader, "dummy.js", "");
        return static_cast<ScriptLoaderBase*>(m_loader.Get());
    }

    // Declared first and so destroyed last, because the context and the loaders are built on it.
    Registry m_registry;
    testsupport::FreeStandingContext m_context;
    SPtr<NodeBase> m_node;
    SPtr<ContentHandlerBase> m_loader;
    std::vector<std::string> m_files;
};

TEST_F(ECMAScriptLoaderTest, HandlesJsNamesAndHints) {
    ECMAScriptLoader loader(&m_registry);
    EXPECT_TRUE(loader.CanHandle("x.JS", ""));
    // The hint is enough even when the name has another extension, and case does not matter.
    EXPECT_TRUE(loader.CanHandle("x.txt", "Js"));
    // A name without a dot counts as a whole, so "js" is accepted and "x" is not; in "x.js.txt"
    // only the last part counts.
    EXPECT_TRUE(loader.CanHandle("js", ""));
    EXPECT_FALSE(loader.CanHandle("x.js.txt", ""));
    EXPECT_FALSE(loader.CanHandle("x", ""));
    std::vector<MediaType> types;
    loader.AddMediaTypes(types);
    ASSERT_EQ(types.size(), 1u);
    EXPECT_EQ(types[0].GetKind(), kModuleScriptLoader);
    EXPECT_EQ(types[0].GetDescription(), "Ecma script");
}

TEST_F(ECMAScriptLoaderTest, LoadsPlainAndCompressedFiles) {
    const std::string source = "function initialize() { answer = 6 * 7; }\n";
    std::string plain = TempPath("plain.js");
    std::ofstream(plain) << source;
    std::string packed = TempPath("packed.js");
    gzFile file = gzopen(packed.c_str(), "wb");
    ASSERT_TRUE(file);
    gzwrite(file, source.data(), static_cast<unsigned>(source.size()));
    gzclose(file);

    // Both files hold the same source and must give the same answer; the loader is not told which
    // one is compressed.
    for (const std::string& path : {plain, packed}) {
        ScriptLoaderBase* loader = Loader();
        ASSERT_TRUE(loader);
        OScript engine(m_node.Get(), 1);
        engine.DeclareField("answer");
        EXPECT_EQ(loader->LoadFile(path, &engine), 1) << path;
        // Loading only defines the function; Initialize runs it, and that is when answer becomes
        // 42.
        EXPECT_TRUE(engine.Initialize());
        ScriptValue answer;
        ASSERT_TRUE(engine.GetInterpreter().GetGlobal("answer", answer));
        EXPECT_EQ(answer.ToString(), "42");
    }
}

TEST_F(ECMAScriptLoaderTest, ReportsMissingFilesAndSyntaxErrorsFromTheStartLine) {
    OScript missing(m_node.Get(), 1);
    EXPECT_EQ(Loader()->LoadFile("/nonexistent/x.js", &missing), 0);
    EXPECT_NE(m_registry.TakeLogText().find("Could not open file '/nonexistent/x.js'"), std::string::npos);

    // A device would be read without end; a file that unpacks beyond the cap is refused.
    OScript device(m_node.Get(), 1);
    EXPECT_EQ(Loader()->LoadFile("/dev/zero", &device), 0);
    EXPECT_NE(m_registry.TakeLogText().find("Script file '/dev/zero' is not a regular file"), std::string::npos);
    std::string bomb = TempPath("bomb.js");
    // The highest compression level keeps the file small on disk, so it is the unpacked size that
    // goes over the limit.
    gzFile file = gzopen(bomb.c_str(), "wb9");
    ASSERT_TRUE(file);
    const std::string spaces(1 << 20, ' ');
    // The limit is 16 blocks of 1 MiB, and because of the <= a seventeenth is written, which takes
    // the content past it.
    for (size_t written = 0; written <= ECMAScriptLoader::kMaxScriptBytes; written += spaces.size())
        gzwrite(file, spaces.data(), static_cast<unsigned>(spaces.size()));
    gzclose(file);
    OScript large(m_node.Get(), 1);
    EXPECT_EQ(Loader()->LoadFile(bomb, &large), 0);
    EXPECT_NE(m_registry.TakeLogText().find("' is larger than 16777216 bytes"), std::string::npos);

    OScript broken(m_node.Get(), 1);
    EXPECT_FALSE(Loader()->LoadString("a = 1;\nb = 2;\nreturn 1 }", &broken, 40, "", ""));
    EXPECT_NE(m_registry.TakeLogText().find("ECMAParser: Error near line 42 : syntax error"), std::string::npos);
    EXPECT_TRUE(broken.IsFailed());

    OScript empty(m_node.Get(), 1);
    // The explicit length carries the text past the embedded null: 11 characters, the null, 11
    // more and the literal's own end make 24. The script stops at the first null, so only the
    // first print runs.
    EXPECT_TRUE(Loader()->LoadString(std::string("print('a');\0print('b');", 24), &empty, 1, "", ""));
    std::string log = m_registry.TakeLogText();
    EXPECT_NE(log.find("a"), std::string::npos);
    EXPECT_EQ(log.find("b"), std::string::npos);
}

} // namespace
} // namespace core
