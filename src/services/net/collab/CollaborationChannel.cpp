#include "services/net/collab/CollaborationChannel.h"

#include "services/net/OSocket.h"
#include "services/net/websocket/SocketChannel.h"

namespace core {

std::unique_ptr<ByteChannel> OpenCollaborationChannel(const std::string& host, uint16_t port, bool secure,
                                                      bool noDelay, int connectMilliseconds,
                                                      const std::atomic<bool>* cancel, std::string& failure) {
    failure.clear();
    if (secure) {
        failure = "Cannot open a secure connection to CollaborationServer " + host + ": TLS is not available";
        return nullptr;
    }
    auto socket = std::make_unique<OSocket>();
    if (!socket->OpenClient(host, port) || !socket->ConnectWithin(connectMilliseconds)) {
        socket->Close();
        return nullptr;
    }
    if (noDelay)
        socket->SetNoDelay();
    auto channel = std::make_unique<SocketChannel>(std::move(socket));
    channel->SetCancelFlag(cancel);
    return channel;
}

} // namespace core
