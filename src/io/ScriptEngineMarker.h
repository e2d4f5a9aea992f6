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
    // The source a writer gives back for a script that ran in V8. The writers save no scene-wide engine
    // choice, so a source that owes V8 to it gets the marker on a line of its own; a source that opens
    // with a marker already is given back as read.
    static std::string ForExport(const std::string& source, bool ranInV8);

private:
    static bool HasMarker(const std::string& source);
};

} // namespace core
