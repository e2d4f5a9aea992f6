#pragma once

#include <atomic>
#include <cstdint>
#include <string>

struct sockaddr_in;

namespace core {

// A TCP socket over IPv4 with a state code telling what the last operation found, and a time-out
// bounding Accept and Receive.
class OSocket {
public:
    enum State : int32_t {
        New = 0,
        Opened = 1,
        Bound = 2,
        Listening = 3,
        Connected = 4,
        PeerClosed = 5,
        Error = 6,
        TimedOut = 7,
    };

    OSocket() = default;
    OSocket(const OSocket&) = delete;
    OSocket& operator=(const OSocket&) = delete;
    // Does not close the socket: owners call Close first.
    virtual ~OSocket();

    void SetTimeout(int milliseconds) { timeout_ = milliseconds; }
    int GetState() const { return state_.load(); }

    bool OpenClient(const std::string& host, uint16_t port);
    // Listens on every interface, or on 127.0.0.1 only when loopbackOnly is set.
    bool OpenServer(uint16_t port, bool loopbackOnly = false);
    bool Bind();
    bool Listen();
    OSocket* Accept();
    bool Connect();
    // Connect that gives up after the time (milliseconds), so that a silent host cannot stall the caller.
    bool ConnectWithin(int milliseconds);
    int Receive(char* buffer, int size);
    int Send(const char* bytes, int count);
    int SetNoDelay();
    // Bounds how long one Send may block on a peer that does not read; false without a socket.
    bool SetSendTimeout(int milliseconds);
    // Wakes a thread waiting on the socket (its Receive or Send fails) without giving the descriptor up.
    void Shutdown();
    void Close();

    // The port the socket is bound to (useful after binding port 0), or 0.
    uint16_t GetLocalPort() const;
    // The descriptor, for a layer that speaks over the socket (TLS); -1 when closed.
    int GetDescriptor() const { return socket_; }

private:
    bool CreateSocket();
    // 1 readable, 0 time-out, -1 failure.
    int WaitReadable();

    int32_t timeout_ = 0;
    std::atomic<int32_t> state_{New};
    int socket_ = -1;
    sockaddr_in* address_ = nullptr;
    int32_t addressLength_ = 0;
};

} // namespace core
