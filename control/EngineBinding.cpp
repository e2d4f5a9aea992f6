#include "EngineBinding.h"

#include "app/ApplicationBase.h"

#include <dlfcn.h>

#include <climits>
#include <cstdlib>

namespace control {

namespace {

constexpr const char* kEngineLibrary = "libKelvraEngine.so";

} // namespace

std::string EngineBinding::ControlFolder() {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&EngineBinding::ControlFolder), &info) || !info.dli_fname)
        return std::string();
    char resolved[PATH_MAX];
    const std::string path = realpath(info.dli_fname, resolved) ? resolved : info.dli_fname;
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

std::unique_ptr<EngineBinding> EngineBinding::OpenBesideControl(std::string& error) {
    return Open(ControlFolder(), error);
}

std::unique_ptr<EngineBinding> EngineBinding::Open(const std::string& folder, std::string& error) {
    // Always a path: a bare name would let the loader's search path pick another engine.
    const std::string path = (folder.empty() ? std::string(".") : folder) + "/" + kEngineLibrary;
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* reason = dlerror();
        error = std::string("Unable to load ") + kEngineLibrary + " " + (reason ? reason : "");
        return nullptr;
    }
    auto create = reinterpret_cast<CreateInstanceFunction>(dlsym(library, "CreateInstance"));
    core::ApplicationBase* application = create ? create() : nullptr;
    if (!application) {
        dlclose(library);
        error = "Unable to create Application instance";
        return nullptr;
    }
    error.clear();
    return std::unique_ptr<EngineBinding>(new EngineBinding(library, application));
}

EngineBinding::SAIMessageFunction EngineBinding::SAIMessageEntry() const {
    return reinterpret_cast<SAIMessageFunction>(dlsym(m_library, "SAIMessage"));
}

EngineBinding::~EngineBinding() {
    EndSceneAccess();
    delete m_application;
    dlclose(m_library);
}

} // namespace control
