#pragma once

#include <v8.h>

namespace core {

class V8EngineWrapper;

// Sets the "Kelvra" object on the global template: the program's own browser services (KelvraServices),
// with V8's values and texts. One object per context, made when its script first reads it.
void InstallKelvraObject(V8EngineWrapper& engine, v8::Local<v8::ObjectTemplate> global);

} // namespace core
