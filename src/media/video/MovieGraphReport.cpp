#include "media/video/MovieGraphReport.h"

#include "core/module/BrowserContext.h"
#include "media/FFmpegStream.h"

namespace core {

namespace {

const char* MovieGraphMajorName(AVMediaType type) {
    switch (type) {
    case AVMEDIA_TYPE_VIDEO:
        return "Video";
    case AVMEDIA_TYPE_AUDIO:
        return "Audio";
    case AVMEDIA_TYPE_SUBTITLE:
        return "Text";
    case AVMEDIA_TYPE_DATA:
        return "Stream";
    default:
        return "Unknown media type";
    }
}

// "(Major:Subtype)", or "(Major)" when the subtype has no name.
std::string MovieGraphArrow(const char* major, const std::string& subtype) {
    return std::string(" -> (") + major + (subtype.empty() ? "" : ":" + subtype) + ") -> ";
}

std::string MovieGraphBaseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

bool DescribeMovieGraph(const std::string& path, MovieGraphReport& report) {
    report = MovieGraphReport();
    FFmpegStream input;
    if (input.OpenInput(path) < 0 ||
        avformat_find_stream_info(input.format, nullptr) < 0)
        return false;
    const AVFormatContext* format = input.format;
    const bool seekable = format->pb && (format->pb->seekable & AVIO_SEEKABLE_NORMAL) != 0;
    const bool duration = format->duration > 0;
    struct Capability {
        bool present;
        const char* phrase;
    } const capabilities[] = {
        {seekable, "seek absolute. "}, {seekable, "seek forwards. "},  {seekable, "seek backwards. "},
        {true, "get current pos. "},   {duration, "get stop pos. "},   {duration, "get duration. "},
        {false, "play backwards. "},   {false, "do seemless looping. "},
    };
    report.capabilities = "FFmpeg capabilities (" + path + "): ";
    for (const Capability& capability : capabilities)
        report.capabilities += std::string("Can ") + (capability.present ? "" : "not ") + capability.phrase;

    const std::string source = "File Source (" + MovieGraphBaseName(path) + ")";
    const std::string demuxer = format->iformat->long_name ? format->iformat->long_name : format->iformat->name;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVCodecParameters* parameters = format->streams[i]->codecpar;
        if (parameters->codec_type != AVMEDIA_TYPE_VIDEO && parameters->codec_type != AVMEDIA_TYPE_AUDIO)
            continue;
        const AVCodec* decoder = avcodec_find_decoder(parameters->codec_id);
        const char* major = MovieGraphMajorName(parameters->codec_type);
        const AVCodecDescriptor* descriptor = avcodec_descriptor_get(parameters->codec_id);
        std::string line = source + MovieGraphArrow("Stream", format->iformat->name) + demuxer +
                           MovieGraphArrow(major, descriptor ? descriptor->name : "");
        if (!decoder) {
            // The chain stops where nothing takes the stream.
            report.chains.push_back(line.substr(0, line.size() - 4));
            continue;
        }
        const bool video = parameters->codec_type == AVMEDIA_TYPE_VIDEO;
        line += std::string(decoder->long_name ? decoder->long_name : decoder->name) +
                MovieGraphArrow(major, video ? "RGB32" : "PCM") + (video ? "KelvraTexRenderer" : "Sound Renderer");
        report.chains.push_back(line);
    }
    return true;
}

void LogMovieGraph(BrowserContext* browser, const std::string& path) {
    if (!browser || !browser->GetContentInfo())
        return;
    MovieGraphReport report;
    if (!DescribeMovieGraph(path, report))
        return;
    browser->LogInfo(report.capabilities);
    for (const std::string& chain : report.chains)
        browser->Log(chain);
}

} // namespace core
