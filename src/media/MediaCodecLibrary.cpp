/*
 * Loads the codec library on first use and hands its function table to callers. The outcome, table
 * or error text, is kept for the whole process, and a failure is reported once.
 */
#include "media/MediaCodecLibrary.h"

#include <cstdio>
#include <mutex>

#include "services/Registry.h"
#include "services/util/DynamicLibrary.h"
#include "services/util/LibraryFunctions.h"

namespace core {

namespace {

// Either functions is set or error says why it is not.
struct MediaCodecLibrary {
    const MediaCodecFunctions* functions = nullptr;
    std::string error;
};

// Opened once for the process and never closed: the decoders and encoders it makes live in its code.
const MediaCodecLibrary& OpenMediaCodecLibrary() {
    // A static local is initialised once even when threads race here, and a failed opening is
    // remembered, not tried again.
    static const MediaCodecLibrary library = [] {
        MediaCodecLibrary opened;
        const std::string path = EngineLibraryFolder() + "/" + kMediaCodecLibrary;
        LibraryFunctions library(path);
        MediaCodecEntryFunction entry = nullptr;
        library.Bind(entry, kMediaCodecEntry);
        opened.functions = entry ? entry() : nullptr;
        if (!opened.functions)
            opened.error = "Movies, compressed sounds, GIF pictures and recordings are not available: " +
                           (library.IsComplete() ? path + " has no " + kMediaCodecEntry : library.GetError());
        return opened;
    }();
    return library;
}

} // namespace

const MediaCodecFunctions* MediaCodecs(Registry* registry) {
    const MediaCodecLibrary& library = OpenMediaCodecLibrary();
    if (!library.functions) {
        static std::once_flag reported;
        // The first caller to meet the failure decides where it is written; later callers just get
        // null.
        std::call_once(reported, [&] {
            if (registry)
                registry->LogError(library.error);
            else
                std::fprintf(stderr, "%s\n", library.error.c_str());
        });
    }
    return library.functions;
}

} // namespace core
