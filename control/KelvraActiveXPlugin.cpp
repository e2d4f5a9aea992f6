#include "KelvraActiveXPlugin.h"

#include "KelvraXCtrl.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace control {

namespace {

// Runs xdg-open on the URL as one argument, never through a shell, in a grandchild so that no one
// waits for the desktop's handler.
bool OpenWithDesktop(const std::string& url) {
    std::string argument = url;
    std::vector<char*> argv = {const_cast<char*>("xdg-open"), argument.data(), nullptr};
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        const pid_t grandchild = fork();
        if (grandchild == 0) {
            execvp(argv[0], argv.data());
            _exit(127);
        }
        _exit(grandchild < 0 ? 1 : 0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

KelvraActiveXPlugin::SystemOpener systemOpener = &OpenWithDesktop;

} // namespace

bool IsSystemNavigable(const std::string& url) {
    const size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    std::string scheme;
    for (size_t i = 0; i < colon; ++i) {
        const char c = url[i];
        if (c >= 'A' && c <= 'Z')
            scheme += static_cast<char>(c - 'A' + 'a');
        else
            scheme += c;
    }
    if (scheme == "mailto")
        return colon + 1 < url.size();
    // A web or FTP address names its host.
    return (scheme == "http" || scheme == "https" || scheme == "ftp") && url.compare(colon, 3, "://") == 0 &&
           colon + 3 < url.size();
}

KelvraActiveXPlugin::~KelvraActiveXPlugin() = default;

bool KelvraActiveXPlugin::Navigate(const std::string& url, const std::string& targetFrame) {
    if (m_control.NavigateThroughSite(url, targetFrame))
        return true;
    // The program did not follow the link: the desktop may, for the schemes it is safe to hand on.
    // The target frame has no meaning there.
    if (!IsSystemNavigable(url))
        return false;
    return systemOpener(url);
}

void KelvraActiveXPlugin::SetSystemOpener(SystemOpener opener) {
    systemOpener = opener ? opener : &OpenWithDesktop;
}

} // namespace control
