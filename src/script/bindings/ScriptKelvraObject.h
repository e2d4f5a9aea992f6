#pragma once

#include <string>

#include "script/bindings/KelvraServices.h"
#include "script/ecma/ScriptObjectBase.h"

namespace core {

class NodeBase;

// The Kelvra object of the own interpreter: the shared Kelvra services with this engine's values.
class ScriptKelvraObject : public ScriptObjectBase {
public:
    // The setting that lets worlds start programs; off unless the user turns it on.
    static constexpr const char* kExecuteSetting = KelvraServices::kExecuteSetting;

    explicit ScriptKelvraObject(NodeBase* scriptNode) : m_node(scriptNode) {}

    int GetTypeCode() const override { return ScriptTypeCode::Kelvra; }
    std::string GetClassName() const override { return "Kelvra"; }
    std::string ToString() const override { return "[Kelvra]"; }
    ScriptValue DeepCopy(int depth) const override;
    bool HasMethod(const std::string& name) const override;
    ScriptValue CallMethod(ScriptInterpreter& interpreter, int code, const std::string& name,
                           const ScriptArguments& arguments) override;
    ScriptValue CallMethodByName(ScriptInterpreter& interpreter, const std::string& name,
                                 const ScriptArguments& arguments) override;

    // Whether a world's script may read the setting at that path.
    static bool IsReadableSetting(const std::string& path) { return KelvraServices::IsReadableSetting(path); }

private:
    ScriptValue _Call(ScriptInterpreter& interpreter, const std::string& name, const ScriptArguments& arguments);

    NodeBase* m_node;
};

} // namespace core
