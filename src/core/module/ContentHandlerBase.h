#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/module/ModuleBase.h"

namespace core {

class MediaType;

// Base of every module that reads or writes files.
class ContentHandlerBase : public ModuleBase {
public:
    using ProgressCallback = void (*)(float progress, void* context);

    ~ContentHandlerBase() override;

    // Whether this handler accepts the file; the hint is an extension and may be empty.
    virtual bool CanHandle(const std::string& pathOrUrl, const std::string& extensionHint) = 0;
    // Appends the media types (description, extensions, MIME types) the handler serves.
    virtual void AddMediaTypes(std::vector<MediaType>& types) = 0;

    // False, with nothing changed, when the same callback and context are already listening.
    bool AddProgressCallback(ProgressCallback callback, void* context);
    // Calls every listener in registration order with a value from 0 to 1.
    void ReportProgress(float progress);

private:
    std::vector<std::pair<ProgressCallback, void*>> m_progressListeners;
};

} // namespace core
