#include "script/v8/V8HostObjects.h"

#include <string>

#include "core/module/BrowserContext.h"
#include "script/v8/V8EngineWrapper.h"

namespace core {

namespace {

constexpr const char* kBrowserName = "Kelvra Player (64-bit)";
constexpr const char* kBrowserVersion = "1.0";

V8EngineWrapper& EngineOf(const v8::Local<v8::Value>& data) {
    return *static_cast<V8EngineWrapper*>(data.As<v8::External>()->Value());
}

std::string JoinArguments(const v8::FunctionCallbackInfo<v8::Value>& info) {
    std::string line;
    for (int i = 0; i < info.Length(); ++i) {
        v8::String::Utf8Value text(info.GetIsolate(), info[i]);
        if (*text)
            line.append(*text, static_cast<size_t>(text.length()));
    }
    return line;
}

double FrameRate(V8EngineWrapper& engine) {
    BrowserContext* browser = engine.GetBrowserContext();
    const double frame = browser ? browser->GetFrameTime() : 0.0;
    return frame > 0 ? 1.0 / frame : 0.0;
}

void GetName(const v8::FunctionCallbackInfo<v8::Value>& info) {
    info.GetReturnValue().Set(v8::String::NewFromUtf8(info.GetIsolate(), kBrowserName).ToLocalChecked());
}
void GetVersion(const v8::FunctionCallbackInfo<v8::Value>& info) {
    info.GetReturnValue().Set(v8::String::NewFromUtf8(info.GetIsolate(), kBrowserVersion).ToLocalChecked());
}
void GetCurrentTime(const v8::FunctionCallbackInfo<v8::Value>& info) {
    info.GetReturnValue().Set(EngineOf(info.Data()).EventTime());
}
void GetCurrentFrameRate(const v8::FunctionCallbackInfo<v8::Value>& info) {
    info.GetReturnValue().Set(FrameRate(EngineOf(info.Data())));
}
// Browser.print writes without a line end; the log takes whole lines, so both write one line.
void BrowserPrint(const v8::FunctionCallbackInfo<v8::Value>& info) {
    EngineOf(info.Data()).Print(JoinArguments(info));
}

void NameMember(v8::Local<v8::Name>, const v8::PropertyCallbackInfo<v8::Value>& info) {
    info.GetReturnValue().Set(v8::String::NewFromUtf8(info.GetIsolate(), kBrowserName).ToLocalChecked());
}
void VersionMember(v8::Local<v8::Name>, const v8::PropertyCallbackInfo<v8::Value>& info) {
    info.GetReturnValue().Set(v8::String::NewFromUtf8(info.GetIsolate(), kBrowserVersion).ToLocalChecked());
}
void CurrentTimeMember(v8::Local<v8::Name>, const v8::PropertyCallbackInfo<v8::Value>& info) {
    info.GetReturnValue().Set(EngineOf(info.Data()).EventTime());
}
void FrameRateMember(v8::Local<v8::Name>, const v8::PropertyCallbackInfo<v8::Value>& info) {
    info.GetReturnValue().Set(FrameRate(EngineOf(info.Data())));
}

} // namespace

void InstallHostObjects(V8EngineWrapper& engine, v8::Local<v8::ObjectTemplate> global) {
    v8::Isolate* isolate = engine.GetIsolate();
    v8::Local<v8::External> data = engine.GetData();
    v8::Local<v8::ObjectTemplate> browser = v8::ObjectTemplate::New(isolate);
    browser->SetAccessor(v8::String::NewFromUtf8Literal(isolate, "name"), &NameMember, nullptr, data);
    browser->SetAccessor(v8::String::NewFromUtf8Literal(isolate, "version"), &VersionMember, nullptr, data);
    browser->SetAccessor(v8::String::NewFromUtf8Literal(isolate, "currentTime"), &CurrentTimeMember, nullptr, data);
    browser->SetAccessor(v8::String::NewFromUtf8Literal(isolate, "currentFrameRate"), &FrameRateMember, nullptr,
                         data);
    browser->Set(isolate, "getName", v8::FunctionTemplate::New(isolate, &GetName, data));
    browser->Set(isolate, "getVersion", v8::FunctionTemplate::New(isolate, &GetVersion, data));
    browser->Set(isolate, "getCurrentTime", v8::FunctionTemplate::New(isolate, &GetCurrentTime, data));
    browser->Set(isolate, "getCurrentFrameRate", v8::FunctionTemplate::New(isolate, &GetCurrentFrameRate, data));
    browser->Set(isolate, "print", v8::FunctionTemplate::New(isolate, &BrowserPrint, data));
    browser->Set(isolate, "println", v8::FunctionTemplate::New(isolate, &BrowserPrint, data));
    global->Set(isolate, "Browser", browser);
}

} // namespace core
