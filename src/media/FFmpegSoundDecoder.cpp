/*
 * Turns a sound file into something that plays. Open gets a PCM reader from the codec library,
 * measures the file with it and, given a device, puts a streaming or static buffer around it,
 * which CreateSoundRenderer then shares with its renderers. Each Open first drops the previous
 * result, so the duration, the failure text and the renderer belong to the latest call.
 */
#include "media/FFmpegSoundDecoder.h"

#include "core/module/SoundLoaderBase.h"
#include "media/FFmpegSoundRenderer.h"
#include "media/MediaCodecLibrary.h"
#include "media/StaticSoundBuffer.h"
#include "media/StreamingSoundBuffer.h"
#include "services/media/MediaType.h"
#include "services/net/UrlInfo.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace core {

namespace {

constexpr const char* kDecodedSoundExtensions[] = {"aac", "ac3", "aiff", "alac", "amr", "ape", "apl", "asf", "au",
                                                   "dts", "flac", "m4a", "mid", "midi", "mp2", "mp3", "mpc", "mka",
                                                   "ofr", "ofs", "ogg", "oga", "ra", "rmi", "snd", "wma", "wv"};

std::string DecodedSoundLower(std::string text) {
    // Taking unsigned char keeps bytes above 127 from reaching tolower as negative values, for
    // which its behaviour is undefined.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

} // namespace

FFmpegSoundDecoder::FFmpegSoundDecoder(Registry* registry, std::shared_ptr<AudioDevice> device)
    : m_registry(registry), m_device(std::move(device)) {}

FFmpegSoundDecoder::~FFmpegSoundDecoder() = default;

void FFmpegSoundDecoder::AddMediaTypes(std::vector<MediaType>& types) {
    MediaType type(kModuleSoundLoader, "FFmpeg");
    for (const char* extension : kDecodedSoundExtensions)
        type.AddExtension(extension);
    for (const char* mime : {"audio/aiff", "audio/asf", "audio/au", "audio/mid", "audio/midi", "audio/mp3",
                             "audio/rmi", "audio/snd", "audio/wma"})
        type.AddMimeType(mime);
    types.push_back(type);
}

bool FFmpegSoundDecoder::CanHandle(const std::string& path, const std::string& extensionHint) {
    std::string extension = extensionHint;
    // The hint is compared without a leading dot. A path is cut after its last dot, so
    // "a/Song.MP3" gives "mp3" once lowered; a path with no dot is compared whole.
    if (extension.empty()) {
        const size_t dot = path.rfind('.');
        extension = dot == std::string::npos ? path : path.substr(dot + 1);
    }
    extension = DecodedSoundLower(extension);
    std::vector<MediaType> types;
    AddMediaTypes(types);
    for (const MediaType& type : types)
        for (const std::string& known : type.GetExtensions())
            if (known == extension)
                return true;
    return false;
}

bool FFmpegSoundDecoder::Open(const std::string& path) {
    m_buffer.reset();
    m_openFailure.clear();
    m_length = 0;
    const MediaCodecFunctions* codecs = MediaCodecs(m_registry);
    SoundLoaderBase* loader = codecs ? codecs->newSoundDecoder() : nullptr;
    // m_openFailure stays empty here, as MediaCodecs reports a library that cannot be opened
    // itself.
    if (!loader)
        return false;
    if (!loader->Open(path) || loader->GetDataSize() == 0) {
        // The reason has to be copied before the loader is deleted. A loader that opens but
        // promises 0 bytes ends here too.
        m_openFailure = loader->GetOpenFailure();
        if (m_openFailure.empty())
            m_openFailure = UnreadFileMessage(path);
        delete loader;
        return false;
    }
    if (!m_device) {
        // A machine without sound still learns the length of a sound it cannot play.
        m_length = loader->GetDuration();
        delete loader;
        return true;
    }
    // Up to the length of the streaming ring a track is decoded whole.
    std::shared_ptr<SoundBufferBase> buffer;
    if (loader->GetDuration() > static_cast<float>(StreamingSoundBuffer::kRingSeconds))
        buffer = std::make_shared<StreamingSoundBuffer>(m_registry, m_device, loader);
    else
        buffer = std::make_shared<StaticSoundBuffer>(m_registry, m_device, loader);
    // m_buffer is set only after Create succeeds, so a failed output leaves a duration of 0 and no
    // renderer.
    if (!buffer->Create())
        return false;
    m_buffer = std::move(buffer);
    return true;
}

std::string FFmpegSoundDecoder::UnreadFileMessage(const std::string& path) {
    // With an error_code the check answers false instead of throwing, so a folder or an
    // unreachable path gives the empty text as well.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return {};
    return "'" + UrlForMessages(path) +
           "' could not be read as a sound: the file is damaged, cut short or of a form no reader takes";
}

float FFmpegSoundDecoder::GetDuration() {
    return m_buffer ? m_buffer->GetDuration() : m_length;
}

SoundRendererBase* FFmpegSoundDecoder::CreateSoundRenderer() {
    // Each call makes a new renderer holding a share of the buffer, which therefore outlives this
    // decoder or a later Open while a renderer remains.
    return m_buffer ? new FFmpegSoundRenderer(m_buffer) : nullptr;
}

} // namespace core
