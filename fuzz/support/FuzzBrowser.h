#pragma once

#include "core/module/SPtr.h"
#include "core/nodetable/NodeTable.h"
#include "core/scene/RootNode.h"
#include "io/SceneReaders.h"
#include "nodes/BuiltInNodeClasses.h"
#include "nodes/registry/NodeFactoryInitializer.h"
#include "nodes/registry/NodeFactoryList.h"
#include "services/Registry.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>

namespace fuzzsupport {

// One browser context with every node class and the scene readers, and a private folder for the
// files a target writes, overwritten by each input.
struct FuzzBrowser {
    FuzzBrowser() {
        registry.SetNodeTable(&table);
        sample = core::SPtr<core::RootNode>(new core::RootNode(&registry, nullptr));
        initializer = std::make_unique<core::NodeFactoryInitializer>(&registry, sample.Get(),
                                                                     core::BuiltInNodeClasses());
        core::RegisterSceneReaders(registry);
        std::string pattern = (std::filesystem::temp_directory_path() / "kelvra-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        folder = pattern;
    }

    // Never destroyed: the node classes outlive every world; only the folder goes at exit.
    static FuzzBrowser& Shared() {
        static FuzzBrowser* browser = [] {
            auto* made = new FuzzBrowser();
            std::atexit([] {
                std::error_code ignored;
                std::filesystem::remove_all(Shared().folder, ignored);
            });
            return made;
        }();
        return *browser;
    }

    core::Registry registry;
    core::NodeTable table{&registry};
    core::SPtr<core::RootNode> sample;
    std::unique_ptr<core::NodeFactoryInitializer> initializer;
    std::string folder;
};

// The input being run, kept for the report of a failed check.
inline std::string& CurrentInput() {
    static std::string input;
    return input;
}

inline std::string ReadAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// A failed check: prints what failed with the text and log involved, saves the input to
// fuzz-crash.bin (the replay driver saves only on a sanitizer report) and aborts.
[[noreturn]] inline void Fail(const char* what, const std::string& text, const std::string& log = "") {
    std::fprintf(stderr, "%s\n--- written text ---\n%s\n", what, text.c_str());
    if (!log.empty())
        std::fprintf(stderr, "--- log ---\n%s\n", log.c_str());
    if (FILE* file = std::fopen("fuzz-crash.bin", "wb")) {
        const std::string& input = CurrentInput();
        std::fwrite(input.data(), 1, input.size(), file);
        std::fclose(file);
        std::fprintf(stderr, "the input was written to fuzz-crash.bin\n");
    }
    std::abort();
}

} // namespace fuzzsupport
