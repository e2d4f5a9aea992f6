#include "services/util/LibraryFunctions.h"

#include "services/util/DynamicLibrary.h"

#include <map>
#include <mutex>

namespace core {

namespace {

std::mutex g_replacementsMutex;

// Never destroyed: a thread may still open a library while the program exits.
std::map<std::string, std::string>& Replacements() {
    static auto* const replacements = new std::map<std::string, std::string>;
    return *replacements;
}

std::string LibraryPath(const std::string& soname) {
    std::lock_guard<std::mutex> lock(g_replacementsMutex);
    const auto found = Replacements().find(soname);
    return found == Replacements().end() ? soname : found->second;
}

} // namespace

LibraryFunctions::LibraryFunctions(const std::string& soname) : m_soname(LibraryPath(soname)) {
    m_handle = LoadDynamicLibrary(m_soname);
    if (m_handle)
        return;
    const std::string reason = GetDynamicLibraryError();
    // The loader says it could not map the library's segments when the process may take no more memory:
    // that is no missing or broken install.
    if (reason.find("failed to map segment") != std::string::npos ||
        reason.find("Cannot allocate memory") != std::string::npos)
        m_error = m_soname + " could not be loaded: the process has run out of memory (" + reason + ")";
    else
        m_error = m_soname + " could not be loaded (" + reason + ")";
}

void* LibraryFunctions::Find(const char* name) {
    if (!m_handle)
        return nullptr;
    void* function = GetLibrarySymbol(m_handle, name);
    if (!function && m_error.empty())
        m_error = m_soname + " has no " + name;
    return function;
}

void ReplaceLibraryName(const std::string& soname, const std::string& replacement) {
    std::lock_guard<std::mutex> lock(g_replacementsMutex);
    Replacements()[soname] = replacement;
}

} // namespace core
