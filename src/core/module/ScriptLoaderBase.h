#pragma once

#include <string>

#include "core/module/ContentHandlerBase.h"

namespace core {

// A script parser; the program object receives the parsed code.
class ScriptLoaderBase : public ContentHandlerBase {
public:
    // Opens and parses the file; answers the parse result.
    virtual int LoadFile(const std::string& path, void* program) = 0;
    // The two names identify the source in messages.
    virtual bool LoadString(const std::string& source, void* program, int startLine,
                            const std::string& sourceName, const std::string& sourceUrl) = 0;
};

} // namespace core
