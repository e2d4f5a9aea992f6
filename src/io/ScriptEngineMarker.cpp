#include "io/ScriptEngineMarker.h"

namespace core {

namespace {

bool StartsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

} // namespace

bool ScriptEngineMarker::RunsInV8(const std::string& source, bool sceneUsesV8) {
    return (sceneUsesV8 || StartsWith(source, kV8)) && !StartsWith(source, kOwn);
}

std::string ScriptEngineMarker::ForExport(const std::string& source, bool ranInV8) {
    // A V8 source that opens with the own marker (a fetched file of a scene that chose V8) would read
    // back in the own interpreter; the V8 marker in front keeps it in V8.
    if (ranInV8)
        return StartsWith(source, kV8) ? source : std::string(kV8) + "\n" + source;
    // Source that opens with the V8 marker yet ran in the own interpreter (an X3D url attribute takes
    // none) keeps that engine through the marker that wins.
    return StartsWith(source, kV8) ? std::string(kOwn) + "\n" + source : source;
}

} // namespace core
