#include "services/net/websocket/WebSocketOriginPolicy.h"

#include "services/net/websocket/WebSocketRequest.h"
#include "services/text/TextHelpers.h"

#include <utility>

namespace core {

namespace {

std::string WebSocketOriginWithoutSlash(std::string origin) {
    while (!origin.empty() && origin.back() == '/')
        origin.pop_back();
    return origin;
}

bool WebSocketOriginIsLoopbackHost(const std::string& host) {
    return host == "localhost" || host == "[::1]" || host.rfind("127.", 0) == 0;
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
    if (host.empty() || host != HostOf(request.host))
        return false;
    return m_everyInterface || WebSocketOriginIsLoopbackHost(host);
}

} // namespace core
