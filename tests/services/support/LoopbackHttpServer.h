#pragma once

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace testsupport {

// A small HTTP/1.1 server on 127.0.0.1 for tests: fixed answers per path, one thread per connection,
// everything joined when the server goes away.
class LoopbackHttpServer {
public:
    struct Response {
        int status = 200;
        std::string body;
        std::vector<std::string> headers;
        int delayMs = 0;       // wait before answering
        bool silent = false;   // never answer; hold the connection until the server stops
        bool noLength = false; // send no Content-Length and end by closing
        bool held = false;     // answer only once Release() is called (never if the server stops first)
        size_t repeat = 1;     // the body is sent this many times, pauseMs apart (until the client goes)
        int pauseMs = 0;
        size_t dripBytes = 0;  // when set, the body goes out this many bytes at a time, pauseMs apart
    };

    LoopbackHttpServer() {
        listen_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        bind(listen_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(listen_, 16);
        socklen_t length = sizeof address;
        getsockname(listen_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        acceptor_ = std::thread([this] { AcceptLoop(); });
    }

    ~LoopbackHttpServer() {
        stop_ = true;
        acceptor_.join();
        for (std::thread& t : workers_)
            t.join();
        close(listen_);
    }

    void Route(const std::string& path, const Response& response) {
        std::lock_guard<std::mutex> lock(mutex_);
        routes_[path] = response;
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    int Port() const { return port_; }
    int Requests(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        return counts_[path];
    }
    std::string LastUserAgent() {
        std::lock_guard<std::mutex> lock(mutex_);
        return userAgent_;
    }
    int MaxConcurrent() const { return maxActive_.load(); }
    // Lets the held answers go.
    void Release() { released_ = true; }

private:
    void AcceptLoop() {
        while (!stop_) {
            pollfd entry{listen_, POLLIN, 0};
            if (poll(&entry, 1, 20) <= 0)
                continue;
            int fd = accept(listen_, nullptr, nullptr);
            if (fd >= 0)
                workers_.emplace_back([this, fd] { Serve(fd); });
        }
    }

    bool WaitOrStop(int ms) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            if (stop_)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    bool WaitForRelease() {
        while (!released_) {
            if (stop_)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    static bool SendAll(int fd, const std::string& text) {
        size_t sent = 0;
        while (sent < text.size()) {
            ssize_t n = send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += static_cast<size_t>(n);
        }
        return true;
    }

    void Serve(int fd) {
        int now = ++active_;
        bool counted = true;
        int seen = maxActive_.load();
        while (now > seen && !maxActive_.compare_exchange_weak(seen, now)) {
        }
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos && !stop_) {
            pollfd entry{fd, POLLIN, 0};
            if (poll(&entry, 1, 20) <= 0)
                continue;
            ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            request.append(buffer, static_cast<size_t>(n));
        }
        size_t start = request.find(' ');
        size_t end = start == std::string::npos ? start : request.find(' ', start + 1);
        std::string path =
            end == std::string::npos ? std::string() : request.substr(start + 1, end - start - 1);
        Response response;
        bool known = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ++counts_[path];
            size_t agent = request.find("User-Agent: ");
            if (agent != std::string::npos)
                userAgent_ = request.substr(agent + 12, request.find("\r\n", agent) - agent - 12);
            auto found = routes_.find(path);
            known = found != routes_.end();
            if (known)
                response = found->second;
        }
        if (!known)
            response.status = 404;
        if (response.silent) {
            WaitOrStop(1 << 30);
        } else if (WaitOrStop(response.delayMs) && (!response.held || WaitForRelease())) {
            // Counted out before the answer leaves, so a client that got it can never overlap it.
            --active_;
            counted = false;
            std::string text = "HTTP/1.1 " + std::to_string(response.status) + " X\r\nConnection: close\r\n";
            if (!response.noLength)
                text += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
            for (const std::string& header : response.headers)
                text += header + "\r\n";
            text += "\r\n";
            bool open = true;
            if (response.dripBytes > 0) {
                open = SendAll(fd, text);
                for (size_t at = 0; open && at < response.body.size(); at += response.dripBytes)
                    open = (at == 0 || WaitOrStop(response.pauseMs)) &&
                           SendAll(fd, response.body.substr(at, response.dripBytes));
            } else {
                open = SendAll(fd, text + response.body);
            }
            for (size_t piece = 1; open && piece < response.repeat && WaitOrStop(response.pauseMs); ++piece)
                open = SendAll(fd, response.body);
        }
        if (counted)
            --active_;
        shutdown(fd, SHUT_RDWR);
        close(fd);
    }

    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<bool> released_{false};
    std::atomic<int> active_{0};
    std::atomic<int> maxActive_{0};
    std::thread acceptor_;
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::map<std::string, Response> routes_;
    std::map<std::string, int> counts_;
    std::string userAgent_;
};

// A port on 127.0.0.1 that nobody listens on: a connection there is refused at once.
inline int ClosedLoopbackPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

} // namespace testsupport
