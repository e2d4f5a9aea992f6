#include "core/fields/BaseUrlIndex.h"

namespace core {

uint16_t TakeBaseUrlIndex(RootContext* rootContext) {
    if (!rootContext)
        return 0;
    // The download manager's base-URL table is reached through the context's browser
    // context; until a context can name its base URL every field resolves against index 0.
    return 0;
}

} // namespace core
