#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "services/Registry.h"

namespace apptest {

// A per-user folder of its own for each test, so no run reads or writes the real one.
class UserFolders {
public:
    UserFolders() {
        m_root = std::filesystem::temp_directory_path() /
                 ("kelvra-app-" + std::to_string(::getpid()) + "-" + std::to_string(++s_count));
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root / "config");
        std::filesystem::create_directories(m_root / "cache");
        Save("XDG_CONFIG_HOME", (m_root / "config").string());
        Save("XDG_CACHE_HOME", (m_root / "cache").string());
    }
    // A variable that was not set goes back to empty, which reads as unset: the environment's list never
    // shrinks or grows after the program's start, so the threads of earlier tests (the Java machine's
    // among them) can go on reading it.
    ~UserFolders() {
        for (const auto& [name, value, had] : m_saved)
            setenv(name.c_str(), had ? value.c_str() : "", 1);
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }
    const std::filesystem::path& Root() const { return m_root; }
    std::string Config() const { return (m_root / "config").string(); }

private:
    void Save(const std::string& name, const std::string& value) {
        const char* old = std::getenv(name.c_str());
        m_saved.push_back({name, old ? old : "", old && *old});
        setenv(name.c_str(), value.c_str(), 1);
    }
    struct Saved {
        std::string name;
        std::string value;
        bool had;
    };
    std::filesystem::path m_root;
    std::vector<Saved> m_saved;
    static inline int s_count = 0;
    // Both variables exist from before the first thread: later changes replace their values in place.
    static inline const bool s_variablesExist = [] {
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
            if (!std::getenv(name))
                setenv(name, "", 1);
        return true;
    }();
};

inline std::string PlayerDataFolder() {
    return KELVRA_PLAYER_DATA_DIR "/";
}

inline bool HasDisplay() {
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

// An application made by the engine's own factory, shut down and deleted as the launcher does.
struct ApplicationDeleter {
    void operator()(core::ApplicationBase* application) const {
        if (started)
            application->Shutdown();
        delete application;
    }
    bool started = true;
};
using ApplicationPtr = std::unique_ptr<core::ApplicationBase, ApplicationDeleter>;

inline ApplicationPtr MakeInitialized(const std::vector<std::string>& arguments = {}) {
    ApplicationPtr application(CreateInstance());
    static_cast<core::Application*>(application.get())->SetArguments(arguments);
    application->Initialize(true, nullptr, 1, "Config/KelvraPlayer5.xml", PlayerDataFolder());
    return application;
}

} // namespace apptest
