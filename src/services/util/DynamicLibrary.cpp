#include "services/util/DynamicLibrary.h"

#include <dlfcn.h>

namespace core {

void* LoadDynamicLibrary(const std::string& path) {
    return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* GetLibrarySymbol(void* library, const std::string& name) {
    if (!library)
        return nullptr;
    return dlsym(library, name.c_str());
}

void FreeDynamicLibrary(void* library) {
    if (library)
        dlclose(library);
}

std::string GetDynamicLibraryError() {
    const char* error = dlerror();
    return error ? error : "";
}

std::string EngineLibraryFolder() {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&EngineLibraryFolder), &info) || !info.dli_fname)
        return {};
    const std::string path = info.dli_fname;
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

} // namespace core
