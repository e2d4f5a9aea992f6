#pragma once

#include <memory>
#include <string>

namespace core {
class ApplicationBase;
}

namespace control {

// The control's link to the engine: libKelvraEngine.so opened from the control library's own folder and
// the one application object made by its CreateInstance. The object is deleted before the library closes.
class EngineBinding {
public:
    // Null when the library or its factory is missing; `error` then holds the message the control shows
    // ("Unable to load libKelvraEngine.so " and the loader's reason, or "Unable to create Application
    // instance").
    static std::unique_ptr<EngineBinding> OpenBesideControl(std::string& error);
    static std::unique_ptr<EngineBinding> Open(const std::string& folder, std::string& error);

    EngineBinding(const EngineBinding&) = delete;
    EngineBinding& operator=(const EngineBinding&) = delete;
    ~EngineBinding();

    core::ApplicationBase& Application() const { return *m_application; }
    void* LibraryHandle() const { return m_library; }

    // The folder of the library this code was linked into, without a trailing '/'.
    static std::string ControlFolder();

private:
    EngineBinding(void* library, core::ApplicationBase* application) : m_library(library), m_application(application) {}

    void* m_library;
    core::ApplicationBase* m_application;
};

} // namespace control
