#include "script/v8/V8RouteList.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "core/names/Namespace.h"
#include "core/routes/RouteVector.h"
#include "script/bindings/ScriptSceneObjects.h"
#include "script/v8/V8EngineWrapper.h"
#include "script/v8/V8FieldObjects.h"
#include "script/v8/V8SceneObjects.h"

namespace core {

namespace {

using RouteSnapshot = std::vector<ScriptRouteHandle>;

// A route list is a proxy over an array that starts empty; its handler holds the routes as they were read.
struct V8RouteListRecord : V8HostRecord {
    std::shared_ptr<const RouteSnapshot> routes;
    // Every element is in the array: the handler only passes operations on.
    bool whole = false;
};

// The routes read last. Lists read while no route vector changed share them; the records that hold them
// live until the outermost script returns, so a loop that reads the list again and again takes them once.
struct LastRoutes {
    const Namespace* space = nullptr;
    const NodeBase* scriptNode = nullptr;
    uint64_t changes = 0;
    std::weak_ptr<const RouteSnapshot> routes;
};
thread_local LastRoutes t_lastRoutes;

std::shared_ptr<const RouteSnapshot> RoutesOf(NodeBase* scriptNode, const Namespace* space) {
    LastRoutes& last = t_lastRoutes;
    if (last.space == space && last.scriptNode == scriptNode && last.changes == RouteVector::Changes())
        if (std::shared_ptr<const RouteSnapshot> routes = last.routes.lock())
            return routes;
    auto routes = std::make_shared<RouteSnapshot>();
    if (space) {
        const RouteVector& vector = space->GetRouteVector();
        routes->reserve(vector.Size());
        for (size_t i = 0; i < vector.Size(); ++i)
            if (Route* route = vector.At(i))
                routes->emplace_back(scriptNode, route);
    }
    last = {space, scriptNode, RouteVector::Changes(), routes};
    return routes;
}

V8RouteListRecord* ListOf(v8::Local<v8::Value> handler) {
    V8ObjectRecord* record = V8EngineWrapper::RecordOf(handler);
    if (!record || record->typeCode != V8HostClass::RouteList)
        return nullptr;
    return static_cast<V8RouteListRecord*>(record->host.get());
}

// The handler of a list not yet whole, and the array under it; null for any other call.
V8RouteListRecord* PartialList(const v8::FunctionCallbackInfo<v8::Value>& info) {
    V8RouteListRecord* list = ListOf(info.This());
    return list && !list->whole && list->routes && info[0]->IsObject() ? list : nullptr;
}

bool IsLengthKey(v8::Isolate* isolate, v8::Local<v8::Value> key) {
    return key->IsString() && key.As<v8::String>()->StringEquals(v8::String::NewFromUtf8Literal(isolate, "length"));
}

// Whether the key names an element of the list (traps are given indices as strings).
bool ElementIndex(v8::Local<v8::Context> context, v8::Local<v8::Value> key, size_t count, uint32_t& index) {
    v8::Local<v8::Uint32> number;
    if (!key->IsString() || !key->ToArrayIndex(context).ToLocal(&number))
        return false;
    index = number->Value();
    return index < count;
}

// The element the array holds, else a new route object that the array keeps from now on.
bool ElementOf(V8RouteListRecord& list, v8::Local<v8::Object> array, uint32_t index, v8::Local<v8::Value>& element) {
    V8EngineWrapper& engine = V8EngineWrapper::Current(array->GetIsolate());
    v8::Local<v8::Context> context = array->GetIsolate()->GetCurrentContext();
    bool held = false;
    if (!array->HasRealIndexedProperty(context, index).To(&held))
        return false;
    if (held)
        return array->Get(context, index).ToLocal(&element);
    element = RouteHandleToV8(engine, (*list.routes)[index]);
    return array->CreateDataProperty(context, index, element).IsJust();
}

bool MakeWhole(V8RouteListRecord& list, v8::Local<v8::Object> array) {
    v8::Local<v8::Value> element;
    for (uint32_t i = 0; i < list.routes->size(); ++i)
        if (!ElementOf(list, array, i, element))
            return false;
    list.whole = true;
    return true;
}

// Does what the Reflect function the trap's data names does with the trap's arguments: the context's own
// function, whatever the script did to the global Reflect since.
void Reflected(const v8::FunctionCallbackInfo<v8::Value>& info) {
    v8::Isolate* isolate = info.GetIsolate();
    v8::Local<v8::Context> context = isolate->GetCurrentContext();
    v8::Local<v8::Object> reflect = V8EngineWrapper::Current(isolate).GetOriginalReflect();
    v8::Local<v8::Value> operation;
    if (reflect.IsEmpty() || !reflect->Get(context, info.Data()).ToLocal(&operation) || !operation->IsFunction()) {
        isolate->ThrowException(v8::Exception::TypeError(V8String(isolate, "Reflect is not available")));
        return;
    }
    std::vector<v8::Local<v8::Value>> arguments;
    for (int i = 0; i < info.Length(); ++i)
        arguments.push_back(info[i]);
    v8::Local<v8::Value> result;
    if (operation.As<v8::Function>()
            ->Call(context, v8::Undefined(isolate), static_cast<int>(arguments.size()), arguments.data())
            .ToLocal(&result))
        info.GetReturnValue().Set(result);
}

void ListGet(const v8::FunctionCallbackInfo<v8::Value>& info) {
    v8::Isolate* isolate = info.GetIsolate();
    v8::Local<v8::Context> context = isolate->GetCurrentContext();
    if (V8RouteListRecord* list = PartialList(info)) {
        const size_t count = list->routes->size();
        uint32_t index = 0;
        if (IsLengthKey(isolate, info[1])) {
            info.GetReturnValue().Set(v8::Integer::NewFromUnsigned(isolate, static_cast<uint32_t>(count)));
            return;
        }
        if (ElementIndex(context, info[1], count, index)) {
            v8::Local<v8::Value> element;
            if (ElementOf(*list, info[0].As<v8::Object>(), index, element))
                info.GetReturnValue().Set(element);
            return;
        }
    }
    // With the receiver, so a getter the script put on Array.prototype sees the list, not the array under it.
    Reflected(info);
}

void ListHas(const v8::FunctionCallbackInfo<v8::Value>& info) {
    v8::Local<v8::Context> context = info.GetIsolate()->GetCurrentContext();
    uint32_t index = 0;
    if (V8RouteListRecord* list = PartialList(info); list && ElementIndex(context, info[1], list->routes->size(), index)) {
        info.GetReturnValue().Set(true);
        return;
    }
    bool has = false;
    if (info[0]->IsObject() && info[0].As<v8::Object>()->Has(context, info[1]).To(&has))
        info.GetReturnValue().Set(has);
}

// Every other trap makes the list whole first and then does what Reflect's function of its name does, so the
// array answers as one built whole at the read.
void ListForward(const v8::FunctionCallbackInfo<v8::Value>& info) {
    if (V8RouteListRecord* list = PartialList(info); list && !MakeWhole(*list, info[0].As<v8::Object>()))
        return;
    Reflected(info);
}

} // namespace

void InstallRouteListClass(V8EngineWrapper& engine) {
    v8::Isolate* isolate = engine.GetIsolate();
    v8::Local<v8::FunctionTemplate> handlerClass = v8::FunctionTemplate::New(isolate);
    v8::Local<v8::ObjectTemplate> handler = handlerClass->InstanceTemplate();
    handler->SetInternalFieldCount(1);
    handler->Set(isolate, "get", v8::FunctionTemplate::New(isolate, &ListGet, V8String(isolate, "get")));
    handler->Set(isolate, "has", v8::FunctionTemplate::New(isolate, &ListHas));
    for (const char* trap :
         {"set", "deleteProperty", "defineProperty", "getOwnPropertyDescriptor", "ownKeys", "preventExtensions"})
        handler->Set(isolate, trap, v8::FunctionTemplate::New(isolate, &ListForward, V8String(isolate, trap)));
    engine.SetClassTemplate(V8HostClass::RouteList, handlerClass);
}

v8::Local<v8::Value> RouteListToV8(V8EngineWrapper& engine, const Namespace* space) {
    v8::Isolate* isolate = engine.GetIsolate();
    auto record = std::make_unique<V8RouteListRecord>();
    record->routes = RoutesOf(engine.GetScriptNode(), space);
    v8::Local<v8::Object> handler = WrapHost(engine, V8HostClass::RouteList, std::move(record));
    v8::Local<v8::Proxy> list;
    if (handler.IsEmpty() || !v8::Proxy::New(engine.GetContext(), v8::Array::New(isolate), handler).ToLocal(&list))
        return v8::Undefined(isolate);
    return list;
}

} // namespace core
