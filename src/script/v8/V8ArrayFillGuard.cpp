#include "script/v8/V8ArrayFillGuard.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "script/v8/V8FieldObjects.h"
#include "script/v8/V8ScriptIsolate.h"

namespace core {

namespace {

// About what V8's own loop holds per element it writes (a handle, the index string, a dictionary entry): the
// calls handed to V8 stay within the cap by it.
constexpr double kNativeBytesPerElement = 64;
// Array.prototype.fill's steps after the bounds, in script code: each write a strict assignment.
constexpr const char* kFillLoop =
    "(function (o, value, k, end) { 'use strict'; for (; k < end; ++k) o[k] = value; "
    "return o; })";
constexpr double kMaxLength = 9007199254740991.0;

double IntegerOrInfinity(double value) {
    return std::isnan(value) ? 0 : std::trunc(value);
}

// The first or the end place of the call, from its relative argument.
double Place(double relative, double length) {
    return relative < 0 ? std::max(length + relative, 0.0) : std::min(relative, length);
}

bool IsPlainBound(v8::Local<v8::Value> value) {
    return value->IsUndefined() || value->IsNumber();
}

double NumberOf(v8::Local<v8::Value> value) {
    return value->IsUndefined() ? 0 : value.As<v8::Number>()->Value();
}

// The guard's data: V8's fill, then the loop in script code.
bool ReadPart(const v8::FunctionCallbackInfo<v8::Value>& info, uint32_t index,
              v8::Local<v8::Function>& part) {
    v8::Local<v8::Value> value;
    if (!info.Data().As<v8::Array>()->Get(info.GetIsolate()->GetCurrentContext(), index).ToLocal(&value))
        return false;
    part = value.As<v8::Function>();
    return true;
}

void GuardedFill(const v8::FunctionCallbackInfo<v8::Value>& info) {
    v8::Isolate* isolate = info.GetIsolate();
    v8::Local<v8::Context> context = isolate->GetCurrentContext();
    v8::Local<v8::Function> native, loop;
    v8::Local<v8::Value> result;
    // A function made here gets the global object for an undefined or null receiver, for which the
    // language's fill throws.
    v8::Local<v8::Value> receiver = info.This();
    if (info.This() == context->Global())
        receiver = v8::Undefined(isolate);
    if (receiver->IsArray() && IsPlainBound(info[1]) && IsPlainBound(info[2])) {
        const double length = receiver.As<v8::Array>()->Length();
        const double first = Place(IntegerOrInfinity(NumberOf(info[1])), length);
        const double end =
            info[2]->IsUndefined() ? length : Place(IntegerOrInfinity(NumberOf(info[2])), length);
        const double capBytes = static_cast<double>(V8ScriptIsolate::Of(isolate)->HeapMegabytes() << 20);
        if ((end - first) * kNativeBytesPerElement <= capBytes) {
            v8::Local<v8::Value> arguments[] = {info[0], info[1], info[2]};
            if (ReadPart(info, 0, native) && native->Call(context, receiver, 3, arguments).ToLocal(&result))
                info.GetReturnValue().Set(result);
            return;
        }
    }
    if (!receiver->IsObject()) {
        // V8's own fill says what is wrong with such a receiver.
        if (ReadPart(info, 0, native) && native->Call(context, receiver, 0, nullptr).ToLocal(&result))
            info.GetReturnValue().Set(result);
        return;
    }
    v8::Local<v8::Object> object = receiver.As<v8::Object>();
    v8::Local<v8::Value> lengthValue;
    v8::Local<v8::Number> number;
    if (!object->Get(context, V8String(isolate, "length")).ToLocal(&lengthValue) ||
        !lengthValue->ToNumber(context).ToLocal(&number))
        return;
    const double length = std::clamp(IntegerOrInfinity(number->Value()), 0.0, kMaxLength);
    if (!info[1]->ToNumber(context).ToLocal(&number))
        return;
    const double first = Place(IntegerOrInfinity(number->Value()), length);
    double end = length;
    if (!info[2]->IsUndefined()) {
        if (!info[2]->ToNumber(context).ToLocal(&number))
            return;
        end = Place(IntegerOrInfinity(number->Value()), length);
    }
    v8::Local<v8::Value> arguments[] = {object, info[0], v8::Number::New(isolate, first),
                                        v8::Number::New(isolate, end)};
    if (ReadPart(info, 1, loop) && loop->Call(context, v8::Undefined(isolate), 4, arguments).ToLocal(&result))
        info.GetReturnValue().Set(result);
}

} // namespace

void GuardArrayFill(v8::Local<v8::Context> context) {
    v8::Isolate* isolate = context->GetIsolate();
    v8::Local<v8::Value> array, prototype, native;
    v8::Local<v8::Script> script;
    v8::Local<v8::Value> loop;
    if (!context->Global()->Get(context, V8String(isolate, "Array")).ToLocal(&array) || !array->IsObject() ||
        !array.As<v8::Object>()->Get(context, V8String(isolate, "prototype")).ToLocal(&prototype) ||
        !prototype->IsObject() ||
        !prototype.As<v8::Object>()->Get(context, V8String(isolate, "fill")).ToLocal(&native) ||
        !native->IsFunction() ||
        !v8::Script::Compile(context, V8String(isolate, kFillLoop)).ToLocal(&script) ||
        !script->Run(context).ToLocal(&loop) || !loop->IsFunction())
        return;
    v8::Local<v8::Value> parts[] = {native, loop};
    v8::Local<v8::Function> guard;
    if (!v8::Function::New(context, &GuardedFill, v8::Array::New(isolate, parts, 2), 1,
                           v8::ConstructorBehavior::kThrow)
             .ToLocal(&guard))
        return;
    guard->SetName(V8String(isolate, "fill"));
    prototype.As<v8::Object>()
        ->DefineOwnProperty(context, V8String(isolate, "fill"), guard, v8::DontEnum)
        .FromMaybe(false);
}

} // namespace core
