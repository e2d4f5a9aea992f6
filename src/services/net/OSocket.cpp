#include "services/net/OSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace core {

OSocket::~OSocket() {
    // The descriptor stays with the owner's Close; only the address is ours to free here.
    delete address_;
}

bool OSocket::CreateSocket() {
    if (socket_ < 0)
        socket_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket_ < 0)
        return false;
    int on = 1;
    if (setsockopt(socket_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0)
        return false;
    delete address_;
    address_ = new sockaddr_in{};
    addressLength_ = sizeof(sockaddr_in);
    return true;
}

bool OSocket::OpenClient(const std::string& host, uint16_t port) {
    if (!CreateSocket()) {
        state_ = Error;
        return false;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) {
        state_ = Error;
        return false;
    }
    std::memcpy(address_, found->ai_addr, sizeof(sockaddr_in));
    freeaddrinfo(found);
    address_->sin_port = htons(port);
    state_ = Opened;
    return true;
}

bool OSocket::OpenServer(uint16_t port, bool loopbackOnly) {
    if (!CreateSocket()) {
        state_ = Error;
        return false;
    }
    address_->sin_family = AF_INET;
    address_->sin_addr.s_addr = htonl(loopbackOnly ? INADDR_LOOPBACK : INADDR_ANY);
    address_->sin_port = htons(port);
    state_ = Opened;
    return true;
}

bool OSocket::Bind() {
    bool ok =
        socket_ >= 0 && address_ != nullptr &&
        bind(socket_, reinterpret_cast<sockaddr*>(address_), static_cast<socklen_t>(addressLength_)) == 0;
    state_ = ok ? Bound : Error;
    return ok;
}

bool OSocket::Listen() {
    bool ok = socket_ >= 0 && listen(socket_, 5) == 0;
    state_ = ok ? Listening : Error;
    return ok;
}

bool OSocket::Connect() {
    bool ok = false;
    if (socket_ >= 0 && address_ != nullptr) {
        int result;
        do {
            result = connect(socket_, reinterpret_cast<sockaddr*>(address_),
                             static_cast<socklen_t>(addressLength_));
        } while (result != 0 && errno == EINTR);
        ok = result == 0;
    }
    state_ = ok ? Connected : Error;
    return ok;
}

bool OSocket::ConnectWithin(int milliseconds) {
    bool ok = false;
    if (socket_ >= 0 && address_ != nullptr) {
        const int flags = fcntl(socket_, F_GETFL);
        fcntl(socket_, F_SETFL, flags | O_NONBLOCK);
        int result = connect(socket_, reinterpret_cast<sockaddr*>(address_), static_cast<socklen_t>(addressLength_));
        if (result != 0 && errno == EINPROGRESS) {
            pollfd entry{socket_, POLLOUT, 0};
            do {
                result = poll(&entry, 1, milliseconds < 0 ? 0 : milliseconds);
            } while (result < 0 && errno == EINTR);
            int failure = 0;
            socklen_t length = sizeof failure;
            result = result == 1 && getsockopt(socket_, SOL_SOCKET, SO_ERROR, &failure, &length) == 0 && failure == 0
                         ? 0
                         : -1;
        }
        fcntl(socket_, F_SETFL, flags);
        ok = result == 0;
    }
    state_ = ok ? Connected : Error;
    return ok;
}

int OSocket::WaitReadable() {
    if (socket_ < 0)
        return -1;
    pollfd entry{socket_, POLLIN, 0};
    int result;
    do {
        result = poll(&entry, 1, timeout_ < 0 ? -1 : timeout_);
    } while (result < 0 && errno == EINTR);
    if (result < 0)
        return -1;
    return result == 0 ? 0 : 1;
}

OSocket* OSocket::Accept() {
    int ready = WaitReadable();
    if (ready == 0) {
        state_ = TimedOut;
        return nullptr;
    }
    if (ready < 0) {
        state_ = Error;
        return nullptr;
    }
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    int accepted = accept4(socket_, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC);
    if (accepted < 0) {
        state_ = Error;
        return nullptr;
    }
    OSocket* result = new OSocket;
    result->socket_ = accepted;
    result->address_ = new sockaddr_in(peer);
    result->addressLength_ = 8;
    int on = 1;
    setsockopt(accepted, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    result->state_ = Connected;
    return result;
}

int OSocket::Receive(char* buffer, int size) {
    int ready = WaitReadable();
    if (ready == 0) {
        state_ = TimedOut;
        return 0;
    }
    if (ready < 0 || size <= 0)
        return -1;
    ssize_t count;
    do {
        count = recv(socket_, buffer, static_cast<size_t>(size), 0);
    } while (count < 0 && errno == EINTR);
    if (count > 0)
        return static_cast<int>(count);
    if (count == 0) {
        state_ = PeerClosed;
        return -1;
    }
    state_ = Error;
    return -1;
}

int OSocket::Send(const char* bytes, int count) {
    if (socket_ < 0 || count < 0)
        return -1;
    // MSG_NOSIGNAL: a peer that went away must not raise SIGPIPE and end the process.
    ssize_t sent;
    do {
        sent = send(socket_, bytes, static_cast<size_t>(count), MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    if (sent >= 0)
        return static_cast<int>(sent);
    if (errno == ECONNABORTED || errno == ECONNRESET || errno == EPIPE)
        state_ = PeerClosed;
    else if (errno == ETIMEDOUT || errno == EAGAIN)
        state_ = TimedOut;
    return -1;
}

int OSocket::SetNoDelay() {
    int on = 1;
    if (socket_ >= 0 && setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) == 0)
        return 0;
    return socket_ < 0 ? EBADF : errno;
}

bool OSocket::SetSendTimeout(int milliseconds) {
    timeval limit{};
    limit.tv_sec = milliseconds / 1000;
    limit.tv_usec = (milliseconds % 1000) * 1000;
    return socket_ >= 0 && setsockopt(socket_, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit) == 0;
}

void OSocket::Shutdown() {
    if (socket_ >= 0)
        shutdown(socket_, SHUT_RDWR);
}

void OSocket::Close() {
    delete address_;
    address_ = nullptr;
    addressLength_ = 0;
    if (socket_ >= 0) {
        shutdown(socket_, SHUT_RDWR);
        close(socket_);
        socket_ = -1;
    }
}

uint16_t OSocket::GetLocalPort() const {
    sockaddr_in local{};
    socklen_t length = sizeof local;
    if (socket_ < 0 || getsockname(socket_, reinterpret_cast<sockaddr*>(&local), &length) != 0)
        return 0;
    return ntohs(local.sin_port);
}

} // namespace core
