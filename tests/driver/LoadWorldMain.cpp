// Loads each world given on the command line and prints, per world, its log lines and a summary:
//   load_world [--seconds S] [--set SETTING=N]... FILE_OR_URL...
// With --seconds each world is then made current and run for S seconds of browser time at a fixed step
// of 1/60 s, without a window; what its scripts print appears among its log lines.
// Exits 1 when a load failed, 2 on a usage error.
#include "driver/WorldLoadReport.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

int Usage(const char* program) {
    std::fprintf(stderr, "usage: %s [--seconds S] [--set SETTING=N]... FILE_OR_URL...\n", program);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    worldload::LoadOptions options;
    std::vector<std::string> worlds;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--seconds") == 0) {
            if (i + 1 >= argc)
                return Usage(argv[0]);
            char* end = nullptr;
            options.seconds = std::strtod(argv[++i], &end);
            if (!end || *end != '\0' || !(options.seconds >= 0.0) || options.seconds > 1e6)
                return Usage(argv[0]);
        } else if (std::strcmp(argv[i], "--set") == 0) {
            if (i + 1 >= argc || !worldload::ParseSettingArgument(argv[++i], options.settings))
                return Usage(argv[0]);
        } else {
            worlds.emplace_back(argv[i]);
        }
    }
    if (worlds.empty())
        return Usage(argv[0]);
    int failed = 0;
    for (const std::string& world : worlds) {
        const worldload::WorldLoadReport report = worldload::LoadWorld(world, options);
        const std::string text = report.Format();
        std::printf("== %s\n%s", world.c_str(), text.c_str());
        std::fflush(stdout);
        if (!report.loaded)
            ++failed;
    }
    if (worlds.size() > 1)
        std::printf("== %d of %zu worlds failed to load\n", failed, worlds.size());
    return failed ? 1 : 0;
}
