#pragma once

#include <cstdint>
#include <string>

namespace core {

// The embedding host's interface (navigation, the frame timer of its window); handed to the browser context, which owns and deletes it.
class PluginBase {
public:
    PluginBase() = default;
    PluginBase(const PluginBase&) = delete;
    PluginBase& operator=(const PluginBase&) = delete;
    virtual ~PluginBase();

    // Asks the host page to follow a hyperlink into the named frame (empty: the host's choice).
    virtual bool Navigate(const std::string& url, const std::string& targetFrame) {
        (void)url;
        (void)targetFrame;
        return false;
    }
    // A "javascript:" link for the host page's script; nothing is done with it here.
    virtual bool OpenScriptUrl(const std::string& url) {
        (void)url;
        return false;
    }
    // Runs (or, at 0 ms, stops) the host's window timer that paces the frames of an embedded view.
    virtual bool SetWindowTimer(uint32_t id, uint32_t milliseconds) {
        (void)id;
        (void)milliseconds;
        return false;
    }
};

} // namespace core
