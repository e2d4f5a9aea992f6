#pragma once

#include <string>

namespace core {

// The comment that may open inline script source and pick its engine whatever the scene chose:
// "//V8" asks for V8, "//Kelvra" for the own interpreter, and "//Kelvra" wins.
class ScriptEngineMarker {
public:
    static constexpr const char* kV8 = "//V8";
    static constexpr const char* kOwn = "//Kelvra";

    static bool RunsInV8(const std::string& source, bool sceneUsesV8);
    // The source a writer gives back, so that a reader runs it in the engine it ran in. The writers save
    // no scene-wide engine choice, so a V8 source that does not open with the V8 marker gets it on a line
    // of its own, and an own-interpreter source that opens with the V8 marker gets the own one in front;
    // any other source is given back as read.
    static std::string ForExport(const std::string& source, bool ranInV8);
};

} // namespace core
