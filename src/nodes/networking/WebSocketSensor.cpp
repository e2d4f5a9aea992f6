#include "nodes/networking/WebSocketSensor.h"

#include "core/module/BrowserContext.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/scene/RootContext.h"
#include "nodes/geometry/GeometryNode.h"
#include "services/net/websocket/WebSocketServer.h"
#include "services/text/TextHelpers.h"

#include <string>

namespace core {

WebSocketSensor::WebSocketSensor(RootContext* rootContext)
    : InteractionNode(rootContext), m_server(std::make_unique<WebSocketServer>()) {
    SetNodeType(NodeTypeWebSocketSensor);
}

WebSocketSensor::~WebSocketSensor() {
    if (m_listed)
        if (RootContext* context = GetRootContext(false))
            context->RemoveWebSocketSensor(this);
    DeleteOutputRoutes();
    // The server's threads end and its clients are dropped before the fields go.
    m_server.reset();
}

void WebSocketSensor::BuildFieldTable(FieldTable<WebSocketSensor>& table) {
    using W = WebSocketSensor;
    table.SetName("WebSocketSensor");
    table.AddEntry(FieldCode::SFInt32, "port", AccessCode::InitializeOnly, &W::port,
                   [](W& node, NodeField* value) { StoreDelivered(node.port, value); });
    table.AddEntry(
        FieldCode::SFBool, "enabled", AccessCode::InputOutput, [](W& node) -> NodeField* { return node.GetEnabled(); },
        [](W& node, NodeField* value) { node.SetEnabled(value); });
    table.AddMetadataEntry();
    table.AddEntry(FieldCode::SFBool, "isActive", AccessCode::OutputOnly,
                   [](W& node) -> NodeField* { return &node.GetIsActiveField(); });
    table.AddEntry(FieldCode::MFString, "message", AccessCode::OutputOnly, &W::message);
    table.AddEntry(FieldCode::SFString, "send", AccessCode::InputOnly, &W::send,
                   [](W& node, NodeField* value) { node._SetSend(value); });
    table.AddEntry(FieldCode::MFString, "binaryMessage", AccessCode::OutputOnly, &W::binaryMessage);
    table.AddEntry(FieldCode::SFString, "binarySend", AccessCode::InputOnly, &W::binarySend,
                   [](W& node, NodeField* value) { node._SetBinarySend(value); });
    table.AddEntry(FieldCode::MFString, "options", AccessCode::InitializeOnly, &W::options,
                   [](W& node, NodeField* value) { StoreDelivered(node.options, value); });
}

WebSocketSensor::ServerOptions WebSocketSensor::ParseOptions(const std::vector<std::string>& options) {
    ServerOptions parsed;
    for (const std::string& option : options) {
        if (CompareNoCase(option, "ECHO_SERVER_MODE") == 0) {
            parsed.echo = true;
            parsed.latencyWorkaround = false;
        } else if (CompareNoCase(option, "USE_IPAD_LATENCY_WORKAROUND") == 0) {
            parsed.latencyWorkaround = true;
        } else if (option.size() > 7 && CompareNoCase(option.substr(0, 7), "ORIGIN=") == 0) {
            parsed.origins.push_back(option.substr(7));
        }
    }
    return parsed;
}

bool WebSocketSensor::AddParent(NodeField* field) {
    if (!NodeBase::AddParent(field))
        return false;
    if (!m_listed && !IsInProtoDefinition()) {
        if (RootContext* context = GetRootContext(false)) {
            context->AddWebSocketSensor(this);
            m_listed = true;
        }
    }
    return true;
}

void WebSocketSensor::SetEnabled(NodeField* value) {
    StoreDelivered(m_enabled, value);
}

void WebSocketSensor::_SetSend(NodeField* value) {
    if (StoreDelivered(send, value))
        m_server->SendToAll(send.GetValue());
}

void WebSocketSensor::_SetBinarySend(NodeField* value) {
    if (StoreDelivered(binarySend, value))
        m_server->SendBinaryToAll(binarySend.GetValue());
}

bool WebSocketSensor::Update() {
    if (!m_enabled.GetValue()) {
        if (m_isActive.GetValue()) {
            m_server->Stop();
            m_isActive.SetValueAndNotify(false);
        }
        return true;
    }
    bool served = false;
    if (!m_isActive.GetValue()) {
        const ServerOptions parsed = ParseOptions(options.GetValue());
        const auto wanted = static_cast<uint16_t>(port.GetValue() & 0xFFFF);
        // Any client that reaches the server sends events into the world: other machines reach it only
        // when the user's settings open it to every interface.
        int everyInterface = 0;
        if (BrowserContext* browser = GetBrowserContext())
            browser->GetSetting("config/network/webSocketEveryInterface", everyInterface);
        m_server->Configure(wanted, parsed.echo, parsed.latencyWorkaround, everyInterface != 0, parsed.origins);
        if (!m_server->Start()) {
            // Tried again each frame; said once, until the server runs.
            if (!m_bindFailureReported)
                if (BrowserContext* browser = GetBrowserContext())
                    browser->LogWarning("WebSocketSensor cannot listen on port " + std::to_string(wanted));
            m_bindFailureReported = true;
            return false;
        }
        m_bindFailureReported = false;
        m_isActive.SetValueAndNotify(true);
        served = true;
    }
    std::vector<std::string> texts = m_server->TakeMessages();
    std::vector<std::string> binaries = m_server->TakeBinaryMessages();
    m_server->RemoveClosedConnections();
    _ReportRefusals();
    if (!texts.empty()) {
        message.GetValue() = std::move(texts);
        message.SendEvent();
        served = true;
    }
    if (!binaries.empty()) {
        binaryMessage.GetValue() = std::move(binaries);
        binaryMessage.SendEvent();
        served = true;
    }
    return served;
}

void WebSocketSensor::_ReportRefusals() {
    BrowserContext* browser = GetBrowserContext();
    const auto report = [browser](size_t count, TenfoldReport& reported, const std::string& why) {
        if (reported.IsDue(count) && browser)
            browser->LogWarning("WebSocketSensor refused " + std::to_string(count) + " client(s): " + why);
    };
    report(m_server->GetRefusedForRoomCount(), m_roomRefusalsReported,
           "there was no room for them (" + std::to_string(WebSocketServer::kMaxConnections) +
               " connections at most, handshakes under way included; " +
               std::to_string(WebSocketServer::kMaxHandshakes) + " handshakes at once; a thread for each)");
    report(m_server->GetRefusedForOriginCount(), m_originRefusalsReported,
           "their page's origin is not one the world expects");
}

} // namespace core
