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
    if (!m_handle)
        m_error = m_soname + " could not be loaded (" + GetDynamicLibraryError() + ")";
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
