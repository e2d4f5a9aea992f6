#pragma once

#include <memory>

#include "java/JniTypes.h"

namespace core {

class JVMConnection;
class Registry;

// The scene offered to an outside Java program: the machine joined, the natives registered and one
// "com.kelvra.sai.KelvraBrowser" made with the browser peer's handle and the port (none for a negative port).
// Nothing listens on the port: the Java side only keeps it.
class ExternalJava {
public:
    explicit ExternalJava(Registry* registry);
    ~ExternalJava();
    ExternalJava(const ExternalJava&) = delete;
    ExternalJava& operator=(const ExternalJava&) = delete;

    bool Start(int port);
    bool IsStarted() const { return m_started; }
    JVMConnection* GetConnection() const { return m_connection.get(); }

private:
    Registry* m_registry;
    std::unique_ptr<JVMConnection> m_connection;
    jobject m_browser = nullptr;
    bool m_started = false;
};

} // namespace core
