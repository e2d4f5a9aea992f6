// A WebSocket client on the network is a stranger: its upgrade request, handshake bytes and frames must
// never crash the server, make it allocate beyond its limits or loop.
#include "services/net/websocket/MemoryChannel.h"
#include "services/net/websocket/WebSocketConnectionBase.h"
#include "services/net/websocket/WebSocketRequest.h"
#include "services/net/websocket/WebSocketServer.h"

#include <cstdint>
#include <memory>
#include <string>

using namespace core;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    // The first byte chooses how many bytes one receive delivers, so frames arrive split in every way.
    const size_t chunk = 1 + data[0] % 16;
    auto channel =
        std::make_unique<MemoryChannel>(std::string(reinterpret_cast<const char*>(data) + 1, size - 1), chunk);
    MemoryChannel& stream = *channel;
    WebSocketRequest request;
    ReadHttpRequest(stream, request);
    const bool echo = (data[0] & 0x10) != 0;
    std::unique_ptr<WebSocketConnectionBase> connection =
        WebSocketServer::CreateConnection(std::move(channel), request, echo, true);
    if (!connection || !connection->Handshake())
        return 0;
    // Every read takes at least one byte or ends the stream, so this ends.
    while (!stream.IsBroken() && !connection->IsClosed()) {
        std::string message;
        bool isBinary = false;
        connection->ReadMessage(message, isBinary);
        if (message.size() > WebSocketConnectionBase::kMaxMessageBytes)
            __builtin_trap();
        connection->TakeQueuedOutput();
    }
    return 0;
}
