#pragma once

#include <cstdint>
#include <string>

namespace core {

class NodeField;
class Registry;

// The scene both media players are built in: the media node in its Transform2D, the key sensor, the
// user interface with the control panel, the control script with the playback handlers, and the
// routes between them. A player gives the parts that differ.
class PlayerScene {
public:
    // The media node and the player's own lines; each text is whole lines, or nothing.
    struct Parts {
        // PROTO declaration of the media node's type, with @CONNECTIONS@ where its media node takes
        // the interface's fields and @TIME_SENSOR@ among its children.
        const char* prototype;
        int connectionsIndent;       // the indentation of the connection lines
        const char* holder;          // DEF name of the Transform2D around the media node
        const char* media;           // DEF name of the media node
        const char* type;            // the media node's type
        const char* events = "";     // the control script's own eventIns, after the buttons' ones
        const char* fields = "";     // its fields before its time keeping, the media node's among them
        const char* moreFields = ""; // its fields after its time keeping
        const char* guiRoutes = "";  // the user interface's own routes, before the key routes
        const char* ownRoutes = "";  // the routes of the player's own controls, before the buttons' ones
    };

    // The scene text (without header) for the URL, with the control images under the install folder:
    // the user interface `gui` holds the control panel (Panel); the control script's code `functions`
    // holds the playback handlers (PlayerControls::PlaybackFunctions).
    static std::string Text(const Parts& parts, const std::string& gui, const std::string& functions,
                            const std::string& url, const std::string& installFolder);

    // The control panel: its frame image and the Form laying out the time line (with or without the
    // seek-on-release switch), the buttons and the player's own control, whose constraints and group
    // indices follow the buttons' ones; then the play button's script. The frame and the Form are
    // indented by `indent` spaces, the controls start at the margin.
    static std::string Panel(int indent, bool seekOnRelease, const std::string& ownControl,
                             const char* ownConstraints, const char* ownGroupsIndex);

    // Parses the player's text for the URL into the holder when the file is the player's: a loader
    // of the module, asked with the hint, takes the URL, or else `takenAnyway`. The loader only
    // answers and is dropped; the file itself is not fetched here.
    static bool Show(Registry* registry, NodeField* holder, const std::string& url,
                     const std::string& baseUrl,
                     std::string (*text)(const std::string& url, const std::string& installFolder),
                     uint32_t module, const std::string& loaderHint, bool takenAnyway);
};

} // namespace core
