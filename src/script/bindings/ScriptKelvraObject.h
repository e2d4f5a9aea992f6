#pragma once

#include <cstdint>
#include <string>

#include "script/ecma/ScriptObjectBase.h"

namespace core {

class AvatarBase;
class NodeBase;
class Registry;
class SceneBase;

// The Kelvra object: the browser around the scene for a world's script. It moves the avatar, switches
// navigation and rendering modes, asks the window for full screen, console and cursor changes, and
// answers questions about the machine and the settings. Nothing in it lets a world read secrets, write
// outside its own folder or start programs unless the user's settings allow it.
class ScriptKelvraObject : public ScriptObjectBase {
public:
    // The setting that lets worlds start programs; off unless the user turns it on.
    static constexpr const char* kExecuteSetting = "config/script/allowExecuteFile";

    explicit ScriptKelvraObject(NodeBase* scriptNode) : m_node(scriptNode) {}

    int GetTypeCode() const override { return ScriptTypeCode::Kelvra; }
    std::string GetClassName() const override { return "Kelvra"; }
    std::string ToString() const override { return "[Kelvra]"; }
    bool HasMethod(const std::string& name) const override;
    ScriptValue CallMethod(ScriptInterpreter& interpreter, int code, const std::string& name,
                           const ScriptArguments& arguments) override;

    // Whether a world's script may read the setting at that path: never a credential, an address or a
    // user's own file names.
    static bool IsReadableSetting(const std::string& path);

private:
    Registry* _Registry() const;
    // The scene a method acts on: the node argument's scene, else the active navigable scene.
    SceneBase* _Scene(const ScriptArguments& arguments, size_t index) const;
    // The avatar a method acts on: the node argument's scene's, else the current world's.
    AvatarBase* _Avatar(const ScriptArguments& arguments, size_t index) const;
    ScriptValue _Switch(const std::string& name, const ScriptArguments& arguments);
    ScriptValue _GetProperty(const std::string& key);
    ScriptValue _GetConfigValue(const std::string& path);
    void _SetProperty(ScriptInterpreter& interpreter, const ScriptArguments& arguments);
    ScriptValue _Execute(ScriptInterpreter& interpreter, const std::string& name, const ScriptArguments& arguments);
    void _SaveWorld(ScriptInterpreter& interpreter, const ScriptArguments& arguments);
    void _Request(uint32_t request);
    // Adds a cursor file of the world's folder to the scene's list; its 1-based place, or undefined.
    ScriptValue _LoadCursor(ScriptInterpreter& interpreter, const ScriptArguments& arguments);

    NodeBase* m_node;
};

// saveWorld for either engine: writes the node (the world when null) to the file, which must lie in the
// world's folder or the scripts' temporary folder, reached through no link; answers the warning for a
// refused path or format, else the empty text ("Saved file:" goes to the log).
std::string SaveScriptWorld(NodeBase* scriptNode, const std::string& file, NodeBase* node);

} // namespace core
