#include "script/bindings/ScriptKelvraObject.h"

#include <optional>
#include <vector>

#include "core/fields/FieldCodes.h"
#include "script/bindings/ScriptFieldObjects.h"
#include "script/ecma/ScriptInterpreter.h"

namespace core {

namespace {

// The interpreter's arguments, each evaluated once and only when the method reads it.
class OwnKelvraArguments : public KelvraArguments {
public:
    explicit OwnKelvraArguments(const ScriptArguments& arguments)
        : m_arguments(arguments), m_values(arguments.Count()) {}

    size_t Count() const override { return m_arguments.Count(); }
    std::string Text(size_t index) const override { return _Value(index).ToString(); }
    double Number(size_t index) const override { return _Value(index).ToDouble(); }
    int32_t Int32(size_t index) const override { return _Value(index).ToInt32(); }
    bool Truth(size_t index) const override { return _Value(index).ToBoolean(); }
    NodeBase* Node(size_t index) const override {
        if (index >= Count())
            return nullptr;
        auto* node = dynamic_cast<ScriptNodeObject*>(_Value(index).GetObject());
        return node ? node->GetNode() : nullptr;
    }
    bool Vector(size_t index, Vec3<float>& value) const override {
        const std::optional<std::vector<double>> c = _Components(index, FieldCode::SFVec3f);
        if (!c)
            return false;
        value = Vec3<float>(static_cast<float>((*c)[0]), static_cast<float>((*c)[1]), static_cast<float>((*c)[2]));
        return true;
    }
    bool Rotation(size_t index, Rotation4<float>& value) const override {
        const std::optional<std::vector<double>> c = _Components(index, FieldCode::SFRotation);
        if (!c)
            return false;
        value = Rotation4<float>(static_cast<float>((*c)[0]), static_cast<float>((*c)[1]), static_cast<float>((*c)[2]),
                                 static_cast<float>((*c)[3]));
        return true;
    }

private:
    const ScriptValue& _Value(size_t index) const {
        if (!m_values[index])
            m_values[index] = m_arguments.Evaluate(index);
        return *m_values[index];
    }
    std::optional<std::vector<double>> _Components(size_t index, int kind) const {
        if (index >= Count())
            return std::nullopt;
        auto* field = dynamic_cast<ScriptFieldValue*>(_Value(index).GetObject());
        if (!field || field->GetKind() != kind)
            return std::nullopt;
        return field->Components();
    }

    const ScriptArguments& m_arguments;
    mutable std::vector<std::optional<ScriptValue>> m_values;
};

ScriptValue ToScriptValue(const KelvraResult& result) {
    switch (result.kind) {
    case KelvraResult::Boolean: return ScriptValue::Boolean(result.boolean);
    case KelvraResult::Integer: return ScriptValue::Integer(static_cast<int64_t>(result.number));
    case KelvraResult::Number: return ScriptValue::Double(result.number);
    case KelvraResult::String: return ScriptInterpreter::HostText(result.text);
    case KelvraResult::Vector:
        return ScriptValue::Object(new ScriptFieldValue(
            FieldCode::SFVec3f, {result.components[0], result.components[1], result.components[2]}));
    case KelvraResult::Rotation:
        return ScriptValue::Object(new ScriptFieldValue(FieldCode::SFRotation, {result.components[0], result.components[1],
                                                                                result.components[2], result.components[3]}));
    case KelvraResult::Undefined: break;
    }
    return ScriptValue();
}

} // namespace

namespace {

// Called by name, the object knows its methods by the names of its own table: there "windowWith" stands for
// windowWidth (both are answered), getSystemTime is known only by its code, and the methods that start
// programs only when the script names them itself.
bool KnownByName(const std::string& name) {
    return name != "executeFile1" && name != "executeFile2" && name != "getSystemTime" &&
           KelvraServices::HasMethod(KelvraServices::Dialect::OwnInterpreter, name);
}

} // namespace

ScriptValue ScriptKelvraObject::DeepCopy(int) const {
    return ScriptHostCopyForOwner(*this, m_node, [](ScriptKelvraObject& copy, NodeBase* owner) { copy.m_node = owner; });
}

bool ScriptKelvraObject::HasMethod(const std::string& name) const {
    return KnownByName(name);
}

ScriptValue ScriptKelvraObject::_Call(ScriptInterpreter& interpreter, const std::string& name,
                                      const ScriptArguments& arguments) {
    KelvraServices services(m_node, KelvraServices::Dialect::OwnInterpreter,
                            [&interpreter](const std::string& text) { interpreter.Warning(text); });
    return ToScriptValue(services.Call(name, OwnKelvraArguments(arguments)));
}

ScriptValue ScriptKelvraObject::CallMethod(ScriptInterpreter& interpreter, int code, const std::string& name,
                                           const ScriptArguments& arguments) {
    // "windowWith" has no code: written as a method call it is unknown.
    if (code != 0 && KelvraServices::HasMethod(KelvraServices::Dialect::OwnInterpreter, name))
        return _Call(interpreter, name, arguments);
    interpreter.Warning("The Kelvra object does not have a method called " + name);
    return ScriptValue();
}

ScriptValue ScriptKelvraObject::CallMethodByName(ScriptInterpreter& interpreter, const std::string& name,
                                                 const ScriptArguments& arguments) {
    if (KnownByName(name))
        return _Call(interpreter, name, arguments);
    interpreter.Warning("Kelvra does not have a method called " + name);
    return ScriptValue();
}

} // namespace core
