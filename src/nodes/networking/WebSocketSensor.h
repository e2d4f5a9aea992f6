#pragma once

#include "core/abstract/WebSocketSensorBase.h"
#include "core/fields/MFString.h"
#include "core/fields/SF.h"
#include "core/nodetable/FieldTable.h"
#include "core/util/TenfoldReport.h"
#include "nodes/interaction/InteractionNode.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace core {

class NodeField;
class RootContext;
class WebSocketServer;

// Lets a world talk to WebSocket clients on the network: while enabled it runs a server on its port, hands
// the messages clients sent since the last frame to the scene once a frame, and sends every value of its
// send fields to all connected clients. Disabling it stops accepting new clients; those connected stay.
class WebSocketSensor : public InteractionNode<WebSocketSensor, WebSocketSensorBase> {
public:
    explicit WebSocketSensor(RootContext* rootContext);
    ~WebSocketSensor() override;

    static void BuildFieldTable(FieldTable<WebSocketSensor>& table);

    struct ServerOptions {
        bool echo = false;
        bool latencyWorkaround = true;
        // The pages let in, from "ORIGIN=" entries; none lets in pages of the server's own host.
        std::vector<std::string> origins;
    };
    // The flags an options list sets: names compared without regard to case, the last one that touches a
    // flag wins, unknown entries ignored.
    static ServerOptions ParseOptions(const std::vector<std::string>& options);

    bool AddParent(NodeField* field) override;
    // Stores and sends enabled; the next update acts on it.
    void SetEnabled(NodeField* value) override;
    SF<bool>* GetEnabled() override { return &m_enabled; }
    // Starts or stops the server as enabled asks and delivers the messages that arrived.
    bool Update() override;

    WebSocketServer& GetServer() { return *m_server; }

    SF<int32_t> port;
    MFString message;
    SF<std::string> send;
    MFString binaryMessage;
    SF<std::string> binarySend;
    MFString options;

private:
    void _SetSend(NodeField* value);
    void _SetBinarySend(NodeField* value);
    // Says that clients were refused, when their count reaches a further power of ten.
    void _ReportRefusals();

    SF<bool> m_enabled{true};
    std::unique_ptr<WebSocketServer> m_server;
    bool m_listed = false;
    bool m_bindFailureReported = false;
    TenfoldReport m_roomRefusalsReported;
    TenfoldReport m_originRefusalsReported;
};

} // namespace core
