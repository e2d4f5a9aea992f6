#pragma once

#include <string>

namespace core {

// The embedding host's navigation interface; handed to the browser context, which owns and deletes it.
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
};

} // namespace core
