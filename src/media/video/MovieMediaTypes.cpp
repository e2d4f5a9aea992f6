/*
 * Registers the file extensions and MIME types of the movie readers and answers whether an
 * extension belongs to them. One extension table serves both the registration of the general movie
 * type and the lookup, while AVI gets a media type of its own.
 */
#include "media/video/MovieMediaTypes.h"

#include <string_view>

#include "core/module/ModuleBase.h"
#include "services/media/MediaType.h"
#include "services/text/TextHelpers.h"

namespace core {

namespace {

const char* const kPushingMovieExtensions[] = {
    "wmv", "asf", "avi", "divx", "mpg", "mpeg", "mpe", "m1v", "m2v", "mpv2", "mp2v", "m2p", "vob", "evo",
    "mod", "ts",  "m2ts", "m2t", "mts", "pva", "tp", "tpr", "mp4", "m4v", "mp4v", "mpv4", "3gp", "3gpp",
    "3g2", "3gp2", "mkv", "webm", "ogm", "ogv", "flv", "amv", "rm", "mov", "hdmov", "qt"};

} // namespace

void AddAviMediaTypes(std::vector<MediaType>& types) {
    MediaType type(kModuleVideoLoader, "Avi video");
    type.AddExtension("avi");
    type.AddMimeType("video/avi");
    types.push_back(type);
}

void AddPushingMovieMediaTypes(std::vector<MediaType>& types) {
    // "avi" is left out here because AddAviMediaTypes registers it, yet it stays in the table so
    // that IsPushingMovieExtension still finds it.
    MediaType type(kModuleVideoLoader, "movie files");
    for (const char* extension : kPushingMovieExtensions)
        if (std::string_view(extension) != "avi")
            type.AddExtension(extension);
    type.AddMimeType("video/mpg");
    types.push_back(type);
}

// The whole text must match, without a dot: "MKV" is found, ".mkv" is not.
bool IsPushingMovieExtension(const std::string& extension) {
    for (const char* known : kPushingMovieExtensions)
        if (CompareNoCase(extension, known) == 0)
            return true;
    return false;
}

} // namespace core
