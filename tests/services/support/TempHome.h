#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace testsupport {

// A fresh folder that HOME and XDG_CACHE_HOME point into for the life of the object.
class TempHome {
public:
    TempHome() {
        char pattern[] = "/tmp/kelvra-test-XXXXXX";
        root_ = mkdtemp(pattern);
        Save("HOME", savedHome_, hadHome_);
        Save("XDG_CACHE_HOME", savedCache_, hadCache_);
        setenv("HOME", root_.c_str(), 1);
        setenv("XDG_CACHE_HOME", (root_ + "/cache").c_str(), 1);
    }
    ~TempHome() {
        Restore("HOME", savedHome_, hadHome_);
        Restore("XDG_CACHE_HOME", savedCache_, hadCache_);
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    const std::string& Root() const { return root_; }
    // The program's temporary folder, ending with '/'.
    std::string TempFolder() const { return root_ + "/cache/Kelvra/"; }

private:
    static void Save(const char* name, std::string& value, bool& had) {
        const char* current = std::getenv(name);
        had = current != nullptr;
        value = had ? current : "";
    }
    static void Restore(const char* name, const std::string& value, bool had) {
        if (had)
            setenv(name, value.c_str(), 1);
        else
            unsetenv(name);
    }

    std::string root_;
    std::string savedHome_, savedCache_;
    bool hadHome_ = false, hadCache_ = false;
};

} // namespace testsupport
