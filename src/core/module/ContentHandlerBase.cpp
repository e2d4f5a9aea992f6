/*
 * Keeps the list of progress listeners and passes each reported value on to them.
 */
#include "core/module/ContentHandlerBase.h"

#include <algorithm>

namespace core {

ContentHandlerBase::~ContentHandlerBase() = default;

bool ContentHandlerBase::AddProgressCallback(ProgressCallback callback, void* context) {
    // Both parts are compared, so one function may listen several times with different contexts.
    const std::pair<ProgressCallback, void*> listener(callback, context);
    if (std::find(m_progressListeners.begin(), m_progressListeners.end(), listener) !=
        m_progressListeners.end())
        return false;
    m_progressListeners.push_back(listener);
    return true;
}

void ContentHandlerBase::ReportProgress(float progress) {
    // A callback must not add listeners to this handler, because growing the vector invalidates
    // the loop.
    for (const auto& [callback, context] : m_progressListeners)
        if (callback)
            callback(progress, context);
}

} // namespace core
