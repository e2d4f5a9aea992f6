#pragma once

#include <v8.h>

namespace core {

class V8EngineWrapper;

// Sets the Browser and X3DConstants objects on the global template.
void InstallHostObjects(V8EngineWrapper& engine, v8::Local<v8::ObjectTemplate> global);

} // namespace core
