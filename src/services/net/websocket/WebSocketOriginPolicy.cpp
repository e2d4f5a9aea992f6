#include "services/net/websocket/WebSocketOriginPolicy.h"

#include "services/net/websocket/WebSocketRequest.h"
#include "services/text/TextHelpers.h"

#include <arpa/inet.h>

#include <utility>

namespace core {

namespace {

std::string WebSocketOriginWithoutSlash(std::string origin) {
    while (!origin.empty() && origin.back() == '/')
        origin.pop_back();
    return origin;
}

// Only an address of the loopback network or the loopback name: a site's name may well begin with "127.".
bool WebSocketOriginIsLoopbackHost(const std::string& host) {
    in_addr address{};
    if (inet_pton(AF_INET, host.c_str(), &address) == 1)
        return (ntohl(address.s_addr) >> 24) == 127;
    return host == "localhost" || host == "[::1]";
}

} // namespace

WebSocketOriginPolicy::WebSocketOriginPolicy(std::vector<std::string> expected, bool everyInterface)
    : m_expected(std::move(expected)), m_everyInterface(everyInterface) {}

std::string WebSocketOriginPolicy::HostOf(const std::string& text) {
    std::string host = text;
    const size_t scheme = host.find("://");
    if (scheme != std::string::npos)
        host.erase(0, scheme + 3);
    host = host.substr(0, host.find('/'));
    if (!host.empty() && host[0] == '[')
        host = host.substr(0, host.find(']') + 1);
    else
        host = host.substr(0, host.find(':'));
    return ToLower(host);
}

bool WebSocketOriginPolicy::Allows(const WebSocketRequest& request) const {
    if (request.origin.empty())
        return true;
    const std::string origin = WebSocketOriginWithoutSlash(request.origin);
    if (!m_expected.empty()) {
        for (const std::string& expected : m_expected)
            if (CompareNoCase(origin, WebSocketOriginWithoutSlash(expected)) == 0)
                return true;
        return false;
    }
    const std::string host = HostOf(origin);
    // A server on the loopback interface is reached from this machine alone, so a page of this machine is
    // of the same host whichever of its names the page and the request use.
    if (!m_everyInterface)
        return WebSocketOriginIsLoopbackHost(host);
    return !host.empty() && host == HostOf(request.host);
}

} // namespace core
