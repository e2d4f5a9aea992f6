#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "core/math/Rotation4.h"
#include "core/math/Vec3.h"

namespace core {

class AvatarBase;
class NodeBase;
class Registry;
class SceneBase;

// The arguments of a Kelvra method as the calling script engine converts them.
class KelvraArguments {
public:
    virtual ~KelvraArguments() = default;
    virtual size_t Count() const = 0;
    virtual std::string Text(size_t index) const = 0;
    virtual double Number(size_t index) const = 0;
    virtual int32_t Int32(size_t index) const = 0;
    virtual bool Truth(size_t index) const = 0;
    // The node of an SFNode object; null for any other value.
    virtual NodeBase* Node(size_t index) const = 0;
    // The value of an SFVec3f object; false for any other value.
    virtual bool Vector(size_t index, Vec3<float>& value) const = 0;
    // The value of an SFRotation object; false for any other value.
    virtual bool Rotation(size_t index, Rotation4<float>& value) const = 0;
};

// What a Kelvra method answers, for the engine to turn into its own value.
struct KelvraResult {
    enum Kind { Undefined, Boolean, Integer, Number, String, Vector, Rotation };
    Kind kind = Undefined;
    bool boolean = false;
    double number = 0;
    std::string text;
    float components[4] = {0, 0, 0, 0};

    static KelvraResult Of(bool value);
    static KelvraResult OfInteger(int64_t value);
    static KelvraResult OfNumber(double value);
    static KelvraResult Of(const std::string& value);
    static KelvraResult Of(const Vec3<float>& value);
    static KelvraResult Of(const Rotation4<float>& value);
};

// The Kelvra object of both script engines: the browser around the scene for a world's script. It moves the
// avatar, switches navigation and rendering modes, asks the window for full screen, console and cursor
// changes, and answers questions about the machine and the settings. Nothing in it lets a world read
// secrets, write outside its own folder or start programs unless the user's settings allow it. The engines
// differ in a few texts and in the methods they offer (the dialect).
class KelvraServices {
public:
    enum class Dialect { OwnInterpreter, V8 };
    // The setting that lets worlds start programs; off unless the user turns it on.
    static constexpr const char* kExecuteSetting = "config/script/allowExecuteFile";

    // Warnings go to warn: the own interpreter adds the script's place, V8 writes them to the log.
    KelvraServices(NodeBase* scriptNode, Dialect dialect, std::function<void(const std::string&)> warn);

    // The methods the dialect offers, in the order scripts list them.
    static const char* const* MethodNames(Dialect dialect, size_t& count);
    static bool HasMethod(Dialect dialect, const std::string& name);
    // Whether a world's script may read the setting at that path: never a credential, an address or a
    // user's own file names.
    static bool IsReadableSetting(const std::string& path);

    // Runs the method; undefined for a name the dialect does not offer.
    KelvraResult Call(const std::string& name, const KelvraArguments& arguments);

private:
    Registry* _Registry() const;
    // The scene a method acts on: the node argument's scene, else the active navigable scene.
    SceneBase* _Scene(const KelvraArguments& arguments, size_t index) const;
    // The avatar a method acts on: the node argument's scene's, else the current world's.
    AvatarBase* _Avatar(const KelvraArguments& arguments, size_t index) const;
    KelvraResult _Switch(const std::string& name, const KelvraArguments& arguments);
    KelvraResult _GetProperty(const std::string& key);
    KelvraResult _GetConfigValue(const std::string& path);
    void _SetProperty(const KelvraArguments& arguments);
    KelvraResult _SceneProperty(const std::string& name, const KelvraArguments& arguments);
    KelvraResult _Execute(const std::string& name, const KelvraArguments& arguments);
    void _SaveWorld(const KelvraArguments& arguments);
    void _Request(uint32_t request);
    // Adds a cursor file of the world's folder to the scene's list; its 1-based place, or undefined.
    KelvraResult _LoadCursor(const KelvraArguments& arguments);
    KelvraResult _AvatarTransition(const KelvraArguments& arguments);
    KelvraResult _CollisionPoint(const KelvraArguments& arguments);
    KelvraResult _AvatarMember(const std::string& name, const KelvraArguments& arguments);
    KelvraResult _WindowMember(const std::string& name, const KelvraArguments& arguments);

    NodeBase* m_node;
    Dialect m_dialect;
    std::function<void(const std::string&)> m_warn;
};

// saveWorld for either engine: writes the node (the world when null) to the file, which must lie in the
// world's folder or the scripts' temporary folder, reached through no link; answers the warning for a
// refused path or format, else the empty text ("Saved file:" goes to the log).
std::string SaveScriptWorld(NodeBase* scriptNode, const std::string& file, NodeBase* node);

} // namespace core
