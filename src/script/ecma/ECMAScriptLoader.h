#pragma once

#include <cstddef>

#include <string>
#include <vector>

#include "core/module/ScriptLoaderBase.h"

namespace core {

class Registry;

// The script loader module (kind 512, "Ecma script", .js): parses a script file (plain or gzip) or the
// script text of a url entry for one engine of the program's own interpreter, and runs its top level.
class ECMAScriptLoader : public ScriptLoaderBase {
public:
    explicit ECMAScriptLoader(Registry* registry) : m_registry(registry) {}
    // The longest script file read, unpacked; its text could not be a script string anyway.
    static constexpr size_t kMaxScriptBytes = size_t(16) << 20;

    bool CanHandle(const std::string& pathOrUrl, const std::string& extensionHint) override;
    void AddMediaTypes(std::vector<MediaType>& types) override;
    // `program` is the OScript to load into. 0 when the file cannot be opened or does not parse.
    int LoadFile(const std::string& path, void* program) override { return LoadFile(path, program, path); }
    // The same, with messages naming the file by `name` (the address a downloaded copy came from).
    int LoadFile(const std::string& path, void* program, const std::string& name);
    // The whole text of a script file, plain or gzip, of at most maxBytes unpacked; false, with the reason
    // logged, when the file is no regular file, cannot be opened or read, or is longer.
    static bool ReadScriptFile(Registry* registry, const std::string& path, const std::string& name,
                               size_t maxBytes, std::string& text);
    // False when the text does not parse (nothing of it runs then).
    bool LoadString(const std::string& source, void* program, int startLine, const std::string& nodeName,
                    const std::string& location) override;

private:
    Registry* m_registry;
};

// Registers the loader with the browser's module factories.
void RegisterScriptLoader(Registry& registry);

} // namespace core
