#include "services/net/collab/CollaborationChannel.h"

#include "services/net/OSocket.h"
#include "services/net/collab/TlsChannel.h"
#include "services/net/websocket/SocketChannel.h"

namespace core {

std::unique_ptr<ByteChannel> OpenCollaborationChannel(const std::string& host, uint16_t port, bool secure,
                                                      bool noDelay, int connectMilliseconds,
                                                      const std::atomic<bool>* cancel, std::string& failure) {
    failure.clear();
    auto socket = std::make_unique<OSocket>();
    if (!socket->OpenClient(host, port) || !socket->ConnectWithin(connectMilliseconds)) {
        socket->Close();
        return nullptr;
    }
    if (noDelay)
        socket->SetNoDelay();
    std::unique_ptr<ByteChannel> channel;
    if (secure) {
        std::string reason;
        channel = TlsChannel::Open(std::move(socket), host, connectMilliseconds, reason, cancel);
        if (!channel) {
            failure = "Cannot open a secure connection to CollaborationServer " + host + ": " + reason;
            return nullptr;
        }
    } else {
        channel = std::make_unique<SocketChannel>(std::move(socket));
    }
    channel->SetCancelFlag(cancel);
    return channel;
}

} // namespace core
