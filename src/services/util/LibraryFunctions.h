#pragma once

#include <string>

namespace core {

// A system library opened by its soname when a feature first needs it, with the functions that feature
// calls looked up by name: the engine then neither loads nor relocates it at start, and a library that is
// missing fails only that feature. The library stays open for the life of the process.
class LibraryFunctions {
public:
    explicit LibraryFunctions(const std::string& soname);

    // Null when the library could not be opened or has no such function.
    template <class F> void Bind(F& function, const char* name) {
        function = reinterpret_cast<F>(Find(name));
    }
    bool IsComplete() const { return m_error.empty(); }
    // Why not, naming the first failure: "<soname> could not be loaded (<loader's reason>)" or
    // "<soname> has no <function>"; empty when every function was found.
    const std::string& GetError() const { return m_error; }

private:
    void* Find(const char* name);

    std::string m_soname;
    void* m_handle = nullptr;
    std::string m_error;
};

// Opens replacement whenever soname is asked for from now on; tests name a file that does not exist to
// stand for a library that is not installed.
void ReplaceLibraryName(const std::string& soname, const std::string& replacement);

} // namespace core
