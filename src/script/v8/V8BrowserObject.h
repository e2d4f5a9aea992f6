#pragma once

#include <v8.h>

namespace core {

class V8EngineWrapper;

// Sets the Browser object on the global template: the browser's facts, scenes and nodes made from text and
// URLs, routes, URL loading under the own interpreter's policy, world replacement and printing.
void InstallBrowserObject(V8EngineWrapper& engine, v8::Local<v8::ObjectTemplate> global);

} // namespace core
