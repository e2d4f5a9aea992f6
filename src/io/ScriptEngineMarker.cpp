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

bool ScriptEngineMarker::HasMarker(const std::string& source) {
    return StartsWith(source, kV8) || StartsWith(source, kOwn);
}

std::string ScriptEngineMarker::ForExport(const std::string& source, bool ranInV8) {
    if (!ranInV8 || HasMarker(source))
        return source;
    return std::string(kV8) + "\n" + source;
}

} // namespace core
