/*
 * Picks a tessellation resolution that stays within the caller's limit and reports the first
 * clamp.
 */
#include "nodes/geometry/ResolutionLimit.h"

#include "core/module/BrowserContext.h"
#include "core/node/NodeBase.h"

#include <string>

namespace core {

int LimitResolution(const NodeBase& node, int own, int defaultResolution, int limit, std::string_view name,
                    bool& logged) {
    const int wanted = own > 0 ? own : defaultResolution;
    // A value equal to the limit passes without a message. With own -1 and a default of 0 the
    // result is 1; with own 500 and a limit of 180 it is 180.
    if (wanted <= limit)
        return wanted < 1 ? 1 : wanted;
    if (!logged) {
        logged = true;
        if (BrowserContext* browser = node.GetBrowserContext())
            browser->LogContent(std::string(name) + ": resolution " + std::to_string(wanted) +
                                " is too large, " + std::to_string(limit) + " is used");
    }
    return limit;
}

} // namespace core
