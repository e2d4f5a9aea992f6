// Loads each world given on the command line and prints, per world, its log lines and a summary:
//   load_world FILE_OR_URL...
// Exits 1 when a load failed, 2 on a usage error.
#include "driver/WorldLoadReport.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE_OR_URL...\n", argv[0]);
        return 2;
    }
    int failed = 0;
    for (int i = 1; i < argc; ++i) {
        const worldload::WorldLoadReport report = worldload::LoadWorld(argv[i]);
        const std::string text = report.Format();
        std::printf("== %s\n%s", argv[i], text.c_str());
        std::fflush(stdout);
        if (!report.loaded)
            ++failed;
    }
    if (argc > 2)
        std::printf("== %d of %d worlds failed to load\n", failed, argc - 1);
    return failed ? 1 : 0;
}
