#include "script/ecma/ScriptFieldValues.h"

#include <cstdint>
#include <string>
#include <vector>

#include "core/fields/FieldCodes.h"
#include "core/fields/MF.h"
#include "core/fields/MFDouble.h"
#include "core/fields/MFString.h"
#include "core/fields/MFURL.h"
#include "core/fields/SF.h"
#include "core/fields/SFDouble.h"
#include "core/fields/SFURL.h"
#include "script/bindings/ScriptFieldObjects.h"
#include "script/ecma/ScriptInterpreter.h"
#include "script/ecma/ScriptObjects.h"

namespace core {

namespace {

// A list field's value: the list value of the field's own type (MFURL reads as MFString).
template <class Field, class Convert> ScriptValue ScriptArrayOfField(const NodeField& field, Convert convert) {
    ScriptValueList elements;
    for (const auto& value : static_cast<const Field&>(field).GetValue())
        elements.push_back(convert(value));
    const int kind = field.GetType() == FieldCode::MFURL ? FieldCode::MFString : field.GetType();
    return ScriptValue::Object(new ScriptFieldArray(kind, std::move(elements)));
}

// The elements of a list of the field's kind or of a script Array, or of a single value taken as a list of
// one; a list of another field kind gives none.
ScriptValueList ScriptListElements(const ScriptValue& value, int typeCode) {
    ScriptObjectBase* object = value.GetObject();
    if (auto* list = dynamic_cast<ScriptFieldArray*>(object)) {
        const int kind = typeCode == FieldCode::MFURL ? FieldCode::MFString : typeCode;
        return list->GetKind() == kind ? *list->GetElementList() : ScriptValueList();
    }
    if (const ScriptValueList* list = object ? object->GetElementList() : nullptr)
        return *list;
    if (value.IsUndefined() || value.IsNull())
        return {};
    return {value};
}

template <class Field, class Convert>
NodeField* ScriptFieldOfList(const ScriptValue& value, int typeCode, Convert convert) {
    auto* field = new Field();
    for (const ScriptValue& element : ScriptListElements(value, typeCode))
        field->GetValue().push_back(convert(element));
    return field;
}

ScriptValue ScriptOfFloat(float v) {
    return ScriptValue::Double(v);
}

ScriptValue ScriptOfDouble(double v) {
    return ScriptValue::Double(v);
}

ScriptValue ScriptOfInt32(int32_t v) {
    return ScriptValue::Integer(v);
}

ScriptValue ScriptOfText(const std::string& v) {
    return ScriptInterpreter::HostText(v);
}

// URLs read as their texts.
ScriptValue ScriptOfUrl(const UrlEntry& v) {
    return ScriptInterpreter::HostText(v.url);
}

template <class Field, class Convert>
ScriptValue ScriptElementOfField(const NodeField& field, uint64_t index, Convert convert) {
    const auto& values = static_cast<const Field&>(field).GetValue();
    return index < values.size() ? convert(values[index]) : ScriptValue();
}

float ScriptFloatOf(const ScriptValue& v) {
    return static_cast<float>(v.ToDouble());
}

int32_t ScriptInt32Of(const ScriptValue& v) {
    return v.ToFieldInt32();
}

} // namespace

ScriptValue FieldToScriptValue(const NodeField& field, NodeBase* scriptNode) {
    switch (field.GetType()) {
    case FieldCode::SFBool:
        return ScriptValue::Boolean(static_cast<const SF<bool>&>(field).GetValue());
    case FieldCode::SFFloat:
        return ScriptValue::Double(static_cast<const SF<float>&>(field).GetValue());
    case FieldCode::SFTime:
        return ScriptValue::Double(static_cast<const SF<double>&>(field).GetValue());
    case FieldCode::SFDouble:
        return ScriptValue::Double(static_cast<const SFDouble&>(field).GetValue());
    case FieldCode::SFInt32:
        return ScriptValue::Integer(static_cast<const SF<int32_t>&>(field).GetValue());
    case FieldCode::SFString:
        return ScriptInterpreter::HostText(static_cast<const SF<std::string>&>(field).GetValue());
    case FieldCode::MFFloat:
        return ScriptArrayOfField<MF<float>>(field, ScriptOfFloat);
    case FieldCode::MFTime:
        return ScriptArrayOfField<MF<double>>(field, ScriptOfDouble);
    case FieldCode::MFDouble:
        return ScriptArrayOfField<MFDouble>(field, ScriptOfDouble);
    case FieldCode::MFInt32:
        return ScriptArrayOfField<MF<int32_t>>(field, ScriptOfInt32);
    case FieldCode::MFString:
        return ScriptArrayOfField<MFString>(field, ScriptOfText);
    case FieldCode::SFURL:
        return ScriptOfUrl(static_cast<const SFURL&>(field).GetValue());
    case FieldCode::MFURL:
        return ScriptArrayOfField<MFURL>(field, ScriptOfUrl);
    default: {
        ScriptValue value;
        if (ScriptBindingFieldToValue(field, scriptNode, value))
            return value;
        return DefaultScriptValue(field.GetType());
    }
    }
}

bool FieldElementToScriptValue(const NodeField& field, uint64_t index, NodeBase* scriptNode, ScriptValue& value) {
    switch (field.GetType()) {
    case FieldCode::MFFloat:
        value = ScriptElementOfField<MF<float>>(field, index, ScriptOfFloat);
        return true;
    case FieldCode::MFTime:
        value = ScriptElementOfField<MF<double>>(field, index, ScriptOfDouble);
        return true;
    case FieldCode::MFDouble:
        value = ScriptElementOfField<MFDouble>(field, index, ScriptOfDouble);
        return true;
    case FieldCode::MFInt32:
        value = ScriptElementOfField<MF<int32_t>>(field, index, ScriptOfInt32);
        return true;
    case FieldCode::MFString:
        value = ScriptElementOfField<MFString>(field, index, ScriptOfText);
        return true;
    case FieldCode::MFURL:
        value = ScriptElementOfField<MFURL>(field, index, ScriptOfUrl);
        return true;
    default:
        return ScriptBindingFieldElementToValue(field, index, scriptNode, value);
    }
}

ScriptValue DefaultScriptValue(int typeCode) {
    switch (typeCode) {
    case FieldCode::SFBool:
        return ScriptValue::Boolean(false);
    case FieldCode::SFFloat:
    case FieldCode::SFTime:
    case FieldCode::SFDouble:
        return ScriptValue::Double(0);
    case FieldCode::SFInt32:
        return ScriptValue::Integer(0);
    case FieldCode::SFString:
    case FieldCode::SFURL:
        return ScriptValue::String(std::string());
    case FieldCode::MFURL:
        return ScriptValue::Object(new ScriptFieldArray(FieldCode::MFString));
    case FieldCode::MFFloat:
    case FieldCode::MFTime:
    case FieldCode::MFDouble:
    case FieldCode::MFInt32:
    case FieldCode::MFString:
        return ScriptValue::Object(new ScriptFieldArray(typeCode));
    default: {
        ScriptValue value;
        ScriptBindingDefaultValue(typeCode, value);
        return value;
    }
    }
}

NodeField* ScriptValueToField(const ScriptValue& value, int typeCode) {
    switch (typeCode) {
    case FieldCode::SFBool:
        return new SF<bool>(value.ToBoolean());
    case FieldCode::SFFloat:
        return new SF<float>(ScriptFloatOf(value));
    case FieldCode::SFTime:
        return new SF<double>(value.ToDouble());
    case FieldCode::SFDouble:
        return new SFDouble(value.ToDouble());
    case FieldCode::SFInt32:
        return new SF<int32_t>(ScriptInt32Of(value));
    case FieldCode::SFString:
        return new SF<std::string>(value.ToString());
    case FieldCode::MFFloat:
        return ScriptFieldOfList<MF<float>>(value, typeCode, ScriptFloatOf);
    case FieldCode::MFTime:
        return ScriptFieldOfList<MF<double>>(value, typeCode, [](const ScriptValue& v) { return v.ToDouble(); });
    case FieldCode::MFDouble:
        return ScriptFieldOfList<MFDouble>(value, typeCode, [](const ScriptValue& v) { return v.ToDouble(); });
    case FieldCode::MFInt32:
        return ScriptFieldOfList<MF<int32_t>>(value, typeCode, ScriptInt32Of);
    case FieldCode::MFString:
        return ScriptFieldOfList<MFString>(value, typeCode, [](const ScriptValue& v) { return v.ToString(); });
    // The URL fields take texts and resolve them against their own scene.
    case FieldCode::SFURL:
        return new SF<std::string>(value.ToString());
    case FieldCode::MFURL:
        return ScriptFieldOfList<MFString>(value, typeCode, [](const ScriptValue& v) { return v.ToString(); });
    default: {
        bool known = false;
        return ScriptBindingValueToField(value, typeCode, known);
    }
    }
}

} // namespace core
