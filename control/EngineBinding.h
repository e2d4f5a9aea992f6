#pragma once

#include <cstdint>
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

    // The engine's scene-access entry ("SAIMessage"), null when the library lacks it.
    using SAIMessageFunction = int32_t (*)(uint32_t message, void* const* input, void* const* output);
    SAIMessageFunction SAIMessageEntry() const;
    // Expires when scene access ends: the page's objects then use none of the engine handles they carry.
    std::weak_ptr<void> SceneAccessLifetime() const { return m_sceneAccess; }
    // Ends scene access before the application shuts down; the destructor does it too.
    void EndSceneAccess() { m_sceneAccess.reset(); }

    // The folder of the library this code was linked into, without a trailing '/'.
    static std::string ControlFolder();

private:
    EngineBinding(void* library, core::ApplicationBase* application)
        : m_library(library), m_application(application), m_sceneAccess(std::make_shared<int>(0)) {}

    void* m_library;
    core::ApplicationBase* m_application;
    std::shared_ptr<void> m_sceneAccess;
};

} // namespace control
