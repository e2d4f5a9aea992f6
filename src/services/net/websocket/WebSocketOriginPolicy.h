#pragma once

#include <string>
#include <vector>

namespace core {

struct WebSocketRequest;

// Which web pages may open a connection. A browser names the page's origin in every upgrade request, and
// any page the user opens can reach a server on this machine, so a page of another site is refused. A
// request without an origin does not come from a page and is let in.
class WebSocketOriginPolicy {
public:
    // With no origins named, a page is let in when it is of this machine: on a server that listens on the
    // loopback interface only, a page whose host is a loopback address or "localhost" (a page of another
    // site whose name was made to point here names that site); on one that listens on every interface, a
    // page whose host is the one the request addressed. Named origins are compared without regard to case.
    WebSocketOriginPolicy(std::vector<std::string> expected = {}, bool everyInterface = false);

    bool Allows(const WebSocketRequest& request) const;

    // The host of an origin or a Host header value, without scheme, path or port, in lower case.
    static std::string HostOf(const std::string& text);

private:
    std::vector<std::string> m_expected;
    bool m_everyInterface;
};

} // namespace core
