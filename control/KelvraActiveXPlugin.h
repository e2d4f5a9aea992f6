#pragma once

#include "core/module/PluginBase.h"

#include <string>

namespace control {

class KelvraXCtrl;

// The engine's link to the page around the control: every hyperlink the world follows goes to the
// embedding program first. When the program does not follow it, the desktop opens it, but only a web,
// FTP or mail address: a world from anywhere must not start arbitrary handlers.
class KelvraActiveXPlugin : public core::PluginBase {
public:
    using SystemOpener = bool (*)(const std::string& url);

    explicit KelvraActiveXPlugin(KelvraXCtrl& control) : m_control(control) {}
    ~KelvraActiveXPlugin() override;

    bool Navigate(const std::string& url, const std::string& targetFrame) override;
    bool SetWindowTimer(uint32_t id, uint32_t milliseconds) override;

    // The desktop opener (the engine's, xdg-open); tests put their own in its place. Null restores it.
    static void SetSystemOpener(SystemOpener opener);

private:
    KelvraXCtrl& m_control;
};

// True for the schemes the desktop may open on a world's behalf: http, https, ftp and mailto.
bool IsSystemNavigable(const std::string& url);

} // namespace control
