#include "KelvraActiveXPlugin.h"

#include "KelvraXCtrl.h"

namespace control {

namespace {

KelvraActiveXPlugin::SystemOpener systemOpener = nullptr;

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
    return systemOpener ? systemOpener(url) : m_control.OpenOnDesktop(url);
}

bool KelvraActiveXPlugin::SetWindowTimer(uint32_t id, uint32_t milliseconds) {
    return m_control.SetSiteTimer(id, milliseconds);
}

void KelvraActiveXPlugin::SetSystemOpener(SystemOpener opener) {
    systemOpener = opener;
}

} // namespace control
