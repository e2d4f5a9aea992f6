// Renders a world offscreen and writes its frame as a PNG:
//   snapshot [--size WxH] [--time SECONDS] [--set SETTING=N]... FILE_OR_URL OUT.png
// Exit codes: 0 written, 1 the world did not load, 2 no GL context, 3 the PNG could not be written,
// 4 bad arguments.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "driver/Snapshot.h"
#include "driver/WorldLoadReport.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: snapshot [--size WxH] [--time SECONDS] [--set SETTING=N]... FILE_OR_URL OUT.png\n");
    return 4;
}

} // namespace

int main(int argc, char** argv) {
    worldload::SnapshotOptions options;
    options.echoLog = false;
    int positional = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--size" && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%dx%d", &options.width, &options.height) != 2 || options.width <= 0 ||
                options.height <= 0 || options.width > 16384 || options.height > 16384)
                return Usage();
        } else if (arg == "--time" && i + 1 < argc) {
            char* end = nullptr;
            options.seconds = std::strtod(argv[++i], &end);
            if (!end || *end || options.seconds < 0.0 || options.seconds > 3600.0)
                return Usage();
        } else if (arg == "--set" && i + 1 < argc) {
            if (!worldload::ParseSettingArgument(argv[++i], options.settings))
                return Usage();
        } else if (positional == 0) {
            options.url = arg;
            ++positional;
        } else if (positional == 1) {
            options.outputPath = arg;
            ++positional;
        } else {
            return Usage();
        }
    }
    if (positional != 2)
        return Usage();
    std::string log;
    const worldload::SnapshotResult result = worldload::TakeSnapshot(options, log);
    std::fputs(log.c_str(), stdout);
    return static_cast<int>(result);
}
