#include <dlfcn.h>
#include <gtk/gtk.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "app/ApplicationBase.h"
#include "app/WindowMessages.h"

extern "C" {
// Asks hybrid-graphics drivers for the discrete GPU.
__attribute__((visibility("default"))) uint32_t NvOptimusEnablement = 1;
}

namespace {

constexpr const char* kEngineLibrary = "libKelvraEngine.so";
// A normal window: any value but 0 also allows the intro world.
constexpr int kShowNormal = 1;

void ShowError(const std::string& text) {
    gdk_set_allowed_backends("x11");
    if (!gtk_init_check(nullptr, nullptr)) {
        std::fprintf(stderr, "Kelvra Error: %s\n", text.c_str());
        return;
    }
    GtkWidget* box = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_OK, "%s",
                                            text.c_str());
    gtk_window_set_title(GTK_WINDOW(box), "Kelvra Error");
    gtk_dialog_run(GTK_DIALOG(box));
    gtk_widget_destroy(box);
}

bool IsExecutableOnPath(const char* name) {
    const char* path = std::getenv("PATH");
    if (!path)
        return false;
    std::string_view folders(path);
    while (!folders.empty()) {
        const size_t end = folders.find(':');
        const std::string_view folder = folders.substr(0, end);
        const std::string candidate = std::string(folder.empty() ? "." : folder) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0)
            return true;
        if (end == std::string_view::npos)
            break;
        folders.remove_prefix(end + 1);
    }
    return false;
}

// Without a session bus address, the toolkit's accessibility bridge, its drop-target portal and the
// game-controller library each fork a child to start a bus for the display, which under a bare X server
// with no bus launcher installed tries every folder of the PATH and fails. Where nothing could answer, the
// address says so up front and nothing forks; a session that has a bus, or could start one, is left alone.
void SkipUnreachableSessionBus() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address)
        return;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        struct stat info {};
        if (stat((std::string(runtime) + "/bus").c_str(), &info) == 0 && S_ISSOCK(info.st_mode))
            return;
    }
    if (IsExecutableOnPath("dbus-launch"))
        return;
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

} // namespace

int main() {
    SkipUnreachableSessionBus();
    void* engine = dlopen(kEngineLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!engine) {
        const char* error = dlerror();
        ShowError(std::string("Unable to load ") + kEngineLibrary + " " + (error ? error : ""));
        std::exit(0);
    }
    auto create = reinterpret_cast<CreateInstanceFunction>(dlsym(engine, "CreateInstance"));
    core::ApplicationBase* application = create ? create() : nullptr;
    if (!application) {
        dlclose(engine);
        ShowError("Unable to create Application instance");
        std::exit(0);
    }
    if (!application->Initialize(true, engine, kShowNormal, "Config/KelvraPlayer5.xml", std::string()) ||
        !application->Start(kShowNormal, true)) {
        delete application;
        dlclose(engine);
        std::exit(0);
    }
    using core::ui::kUseDefault;
    if (application->CreateMainWindow(0, kUseDefault, kUseDefault, kUseDefault, kUseDefault))
        application->Run();
    application->Shutdown();
    delete application;
    dlclose(engine);
    return 0;
}
