#pragma once

namespace core {

// The embedding host's navigation interface; handed to the browser context, which owns and deletes it.
class PluginBase {
public:
    PluginBase() = default;
    PluginBase(const PluginBase&) = delete;
    PluginBase& operator=(const PluginBase&) = delete;
    virtual ~PluginBase();
};

} // namespace core
