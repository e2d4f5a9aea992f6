#include "script/v8/V8KelvraObject.h"

#include <cmath>
#include <string>

#include "core/fields/FieldCodes.h"
#include "core/fields/SF.h"
#include "core/math/Rotation4.h"
#include "core/math/Vec3.h"
#include "script/bindings/KelvraServices.h"
#include "script/v8/V8EngineWrapper.h"
#include "script/v8/V8FieldObjects.h"
#include "script/v8/V8NodeObjects.h"

namespace core {

namespace {

constexpr KelvraServices::Dialect kDialect = KelvraServices::Dialect::V8;

// The call's arguments in V8's conversions; a conversion that fails gives the default.
class V8KelvraArguments : public KelvraArguments {
public:
    V8KelvraArguments(V8EngineWrapper& engine, const v8::FunctionCallbackInfo<v8::Value>& info)
        : m_engine(engine), m_info(info) {}

    size_t Count() const override { return static_cast<size_t>(m_info.Length()); }
    std::string Text(size_t index) const override {
        if (index >= Count())
            return std::string();
        v8::String::Utf8Value text(m_info.GetIsolate(), m_info[static_cast<int>(index)]);
        return *text ? std::string(*text, static_cast<size_t>(text.length())) : std::string();
    }
    double Number(size_t index) const override {
        double number = 0;
        if (index >= Count() || !m_info[static_cast<int>(index)]->NumberValue(m_engine.GetContext()).To(&number))
            return 0;
        return number;
    }
    int32_t Int32(size_t index) const override {
        int32_t number = 0;
        if (index >= Count() || !m_info[static_cast<int>(index)]->Int32Value(m_engine.GetContext()).To(&number))
            return 0;
        return number;
    }
    bool Truth(size_t index) const override {
        return index < Count() && m_info[static_cast<int>(index)]->BooleanValue(m_info.GetIsolate());
    }
    NodeBase* Node(size_t index) const override {
        NodeBase* node = nullptr;
        if (index >= Count() || !V8NodeOf(m_info[static_cast<int>(index)], node))
            return nullptr;
        return node;
    }
    bool Vector(size_t index, Vec3<float>& value) const override {
        SF<Vec3<float>> field;
        if (index >= Count() || !AssignToField(m_engine, m_info[static_cast<int>(index)], field))
            return false;
        value = field.GetValue();
        return true;
    }
    bool Rotation(size_t index, Rotation4<float>& value) const override {
        SF<Rotation4<float>> field;
        if (index >= Count() || !AssignToField(m_engine, m_info[static_cast<int>(index)], field))
            return false;
        value = field.GetValue();
        return true;
    }

private:
    V8EngineWrapper& m_engine;
    const v8::FunctionCallbackInfo<v8::Value>& m_info;
};

v8::Local<v8::Value> ResultToV8(V8EngineWrapper& engine, const KelvraResult& result) {
    v8::Isolate* isolate = engine.GetIsolate();
    switch (result.kind) {
    case KelvraResult::Boolean: return v8::Boolean::New(isolate, result.boolean);
    case KelvraResult::Integer:
        if (std::fabs(result.number) < 2147483648.0)
            return v8::Integer::New(isolate, static_cast<int32_t>(result.number));
        return v8::Number::New(isolate, result.number);
    case KelvraResult::Number: return v8::Number::New(isolate, result.number);
    case KelvraResult::String:
        return V8String(isolate, result.text);
    case KelvraResult::Vector: {
        const float* c = result.components;
        return FieldCopyToV8(engine, SF<Vec3<float>>(Vec3<float>(c[0], c[1], c[2])), AccessCode::InitializeOnly);
    }
    case KelvraResult::Rotation: {
        const float* c = result.components;
        return FieldCopyToV8(engine, SF<Rotation4<float>>(Rotation4<float>(c[0], c[1], c[2], c[3])),
                             AccessCode::InitializeOnly);
    }
    case KelvraResult::Undefined: break;
    }
    return v8::Undefined(isolate);
}

// Every method: its name is the data value. No method throws a script exception; a stop of the script
// (the watchdog's) still passes through.
void CallKelvraMethod(const v8::FunctionCallbackInfo<v8::Value>& info) {
    v8::Isolate* isolate = info.GetIsolate();
    V8EngineWrapper& engine = V8EngineWrapper::Current(isolate);
    v8::String::Utf8Value name(isolate, info.Data());
    if (!*name)
        return;
    v8::TryCatch tryCatch(isolate);
    KelvraServices services(engine.GetScriptNode(), kDialect,
                            [&engine](const std::string& text) { engine.LogWarning(text); });
    const KelvraResult result =
        services.Call(std::string(*name, static_cast<size_t>(name.length())), V8KelvraArguments(engine, info));
    if (tryCatch.HasTerminated())
        return;
    tryCatch.Reset();
    info.GetReturnValue().Set(ResultToV8(engine, result));
}

void ReturnReceiver(const v8::FunctionCallbackInfo<v8::Value>& info) {
    info.GetReturnValue().Set(info.This());
}

} // namespace

void InstallKelvraObject(V8EngineWrapper& engine, v8::Local<v8::ObjectTemplate> global) {
    v8::Isolate* isolate = engine.GetIsolate();
    v8::Local<v8::FunctionTemplate> classTemplate = v8::FunctionTemplate::New(isolate, &ReturnReceiver);
    v8::Local<v8::ObjectTemplate> prototype = classTemplate->PrototypeTemplate();
    size_t count = 0;
    const char* const* names = KelvraServices::MethodNames(kDialect, count);
    for (size_t i = 0; i < count; ++i)
        prototype->Set(isolate, names[i],
                       v8::FunctionTemplate::New(isolate, &CallKelvraMethod,
                                                 V8String(isolate, names[i])));
    engine.SetLazyGlobal(global, "Kelvra", classTemplate->InstanceTemplate());
}

} // namespace core
