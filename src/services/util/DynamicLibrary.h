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

} // namespace core
