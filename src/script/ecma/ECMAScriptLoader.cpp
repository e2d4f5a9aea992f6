#include "script/ecma/ECMAScriptLoader.h"

#include <sys/stat.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "script/ecma/OScript.h"
#include "services/Registry.h"
#include "services/media/MediaType.h"

namespace core {

bool ECMAScriptLoader::CanHandle(const std::string& pathOrUrl, const std::string& extensionHint) {
    std::string extension = extensionHint;
    if (extension.empty()) {
        size_t dot = pathOrUrl.rfind('.');
        extension = dot == std::string::npos ? pathOrUrl : pathOrUrl.substr(dot + 1);
    }
    return extension.size() == 2 && (extension[0] == 'j' || extension[0] == 'J') &&
           (extension[1] == 's' || extension[1] == 'S');
}

void ECMAScriptLoader::AddMediaTypes(std::vector<MediaType>& types) {
    MediaType type(kModuleScriptLoader, "Ecma script");
    type.AddExtension("js");
    type.AddMimeType("script/js");
    types.push_back(type);
}

bool ECMAScriptLoader::ReadScriptFile(Registry* registry, const std::string& path, const std::string& name,
                                      size_t maxBytes, std::string& text) {
    text.clear();
    auto warn = [&](const std::string& message) {
        if (registry)
            registry->LogWarning(message);
        return false;
    };
    // Only regular files: a device or a pipe named by a url would be read without end.
    struct stat info;
    if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
        return warn("Script file '" + name + "' is not a regular file");
    gzFile file = gzopen(path.c_str(), "rb");
    if (!file)
        return warn("Could not open file '" + name + "'");
    char buffer[8192];
    for (;;) {
        const int count = gzread(file, buffer, sizeof buffer);
        if (count < 0) {
            // A file that opens but cannot be read (a damaged compressed one, or one of the kernel's that
            // refuses plain reads) is no script at all, not an empty one.
            int code = Z_OK;
            const char* words = gzerror(file, &code);
            const std::string reason = code == Z_ERRNO ? std::strerror(errno) : words ? words : "";
            gzclose(file);
            text.clear();
            return warn("Script file '" + name + "' could not be read (" + reason + ")");
        }
        if (count == 0)
            break;
        // The cap holds for the unpacked text: a small compressed file may unpack without end.
        if (text.size() + static_cast<size_t>(count) > maxBytes) {
            gzclose(file);
            text.clear();
            return warn("Script file '" + name + "' is larger than " + std::to_string(maxBytes) + " bytes");
        }
        text.append(buffer, static_cast<size_t>(count));
    }
    gzclose(file);
    return true;
}

int ECMAScriptLoader::LoadFile(const std::string& path, void* program, const std::string& name) {
    auto* engine = static_cast<OScript*>(program);
    std::string text;
    if (!ReadScriptFile(m_registry, path, name, kMaxScriptBytes, text) || !engine)
        return 0;
    engine->SetStartLine(1);
    return engine->Load(text, "", name) ? 1 : 0;
}

bool ECMAScriptLoader::LoadString(const std::string& source, void* program, int startLine, const std::string& nodeName,
                                  const std::string& location) {
    auto* engine = static_cast<OScript*>(program);
    if (!engine)
        return false;
    engine->SetStartLine(startLine > 0 ? static_cast<uint32_t>(startLine) : 1);
    // The text ends at its first NUL, as a C string would.
    return engine->Load(source.substr(0, source.find('\0')), nodeName, location);
}

void RegisterScriptLoader(Registry& registry) {
    registry.RegisterModule(kModuleScriptLoader, [](Registry* r) -> ModuleBase* { return new ECMAScriptLoader(r); });
}

} // namespace core
