#pragma once

#include <v8.h>

namespace core {

class Namespace;
class V8EngineWrapper;

// Builds the class of the handlers behind route lists, once per isolate.
void InstallRouteListClass(V8EngineWrapper& engine);

// A new array of X3DRoute objects, one per route of the namespace in the order of its route vector when read.
// Its route objects are made as the script first reaches each, so a loop that reads the list again for each
// element (scene.routes[i]) costs in proportion to the routes, not to their square.
v8::Local<v8::Value> RouteListToV8(V8EngineWrapper& engine, const Namespace* space);

} // namespace core
