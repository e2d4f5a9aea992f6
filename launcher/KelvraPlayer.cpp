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

template <typename Function>
Function Find(void* library, const char* name) {
    return reinterpret_cast<Function>(dlsym(library, name));
}

// The toolkit is opened only when there is an error to show. Linked into the program, its seventy-odd
// libraries would head the process's global scope, and every symbol the engine and the GL driver look up
// when they load would be looked for in each of them first.
bool ShowErrorBox(const std::string& text) {
    void* toolkit = dlopen("libgtk-3.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!toolkit)
        return false;
    const auto allowBackends = Find<decltype(&gdk_set_allowed_backends)>(toolkit, "gdk_set_allowed_backends");
    const auto initialize = Find<decltype(&gtk_init_check)>(toolkit, "gtk_init_check");
    const auto newMessageBox = Find<decltype(&gtk_message_dialog_new)>(toolkit, "gtk_message_dialog_new");
    const auto setTitle = Find<decltype(&gtk_window_set_title)>(toolkit, "gtk_window_set_title");
    const auto run = Find<decltype(&gtk_dialog_run)>(toolkit, "gtk_dialog_run");
    const auto destroy = Find<decltype(&gtk_widget_destroy)>(toolkit, "gtk_widget_destroy");
    if (!allowBackends || !initialize || !newMessageBox || !setTitle || !run || !destroy)
        return false;
    allowBackends("x11");
    if (!initialize(nullptr, nullptr))
        return false;
    GtkWidget* box =
        newMessageBox(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_OK, "%s", text.c_str());
    setTitle(reinterpret_cast<GtkWindow*>(box), "Kelvra Error");
    run(reinterpret_cast<GtkDialog*>(box));
    destroy(box);
    return true;
}

void ShowError(const std::string& text) {
    if (!ShowErrorBox(text))
        std::fprintf(stderr, "Kelvra Error: %s\n", text.c_str());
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
