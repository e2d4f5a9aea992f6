#pragma once

#include <cstdint>

#include "core/module/RefCounterBase.h"

namespace core {

// Kind bits under which module factories are registered with the browser context; the kind
// is the registration key, not something a module stores.
enum ModuleKind : uint32_t {
    kModuleRenderEngine = 1,
    kModuleImageLoader = 2,
    kModuleSoundLoader = 4,
    kModuleVideoLoader = 8,
    kModulePhysicsEngine = 16,
    kModuleRayIntersector = 32,
    kModuleCollisionDetector = 64,
    kModuleModelLoader = 128,
    kModuleModelExporter = 256,
    kModuleScriptLoader = 512,
    kModuleAudioEngine = 1024,
    kModuleJoystick = 2048,
};

// Base of every pluggable engine and loader.
class ModuleBase : public RefCounterBase {
public:
    ~ModuleBase() override;
};

} // namespace core
