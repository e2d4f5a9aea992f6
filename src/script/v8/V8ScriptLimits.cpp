#include "script/v8/V8ScriptEngine.h"

#include "services/Registry.h"

namespace core {

V8ScriptLimits V8ScriptLimitsFromSettings(Registry* registry) {
    V8ScriptLimits limits;
    if (!registry)
        return limits;
    int milliseconds = 0;
    if (registry->GetSetting("config/script/maxRunMilliseconds", milliseconds) && milliseconds > 0)
        limits.maxRunSeconds = milliseconds / 1000.0;
    int megabytes = 0;
    // Below a few megabytes an isolate cannot even start.
    if (registry->GetSetting("config/script/maxHeapMegabytes", megabytes) && megabytes >= 8 && megabytes <= 4096)
        limits.maxHeapMegabytes = static_cast<size_t>(megabytes);
    return limits;
}

} // namespace core
