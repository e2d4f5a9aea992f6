#pragma once

#include <string>

namespace core {

// Null on failure; GetDynamicLibraryError then tells why.
void* LoadDynamicLibrary(const std::string& path);
void* GetLibrarySymbol(void* library, const std::string& name);
// A null handle is ignored.
void FreeDynamicLibrary(void* library);
// The loader's description of the last failure, or empty.
std::string GetDynamicLibraryError();
// The folder of the engine library's own file (no trailing slash), where its modules sit beside it.
std::string EngineLibraryFolder();

} // namespace core
