#include "services/net/websocket/WebSocketRequest.h"

#include "services/net/websocket/ByteChannel.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace core {

namespace {

// Far beyond a real upgrade request; a longer line or a longer header block is not one.
constexpr size_t kWebSocketMaxLineBytes = 8192;
constexpr int kWebSocketMaxHeaderLines = 100;

bool WebSocketRequestTakePrefix(const std::string& line, const char* prefix, std::string& rest) {
    const size_t length = std::strlen(prefix);
    if (line.compare(0, length, prefix) != 0)
        return false;
    rest = line.substr(length);
    return true;
}

// Leading blanks, an optional sign and the digits up to the first other character; no digits give 0.
// The value saturates instead of overflowing.
int32_t WebSocketRequestParseVersion(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min<int64_t>(value * 10 + (text[i] - '0'), INT32_MAX);
    return static_cast<int32_t>(negative ? -value : value);
}

} // namespace

std::string ReadHttpLine(ByteChannel& channel) {
    std::string line;
    char byte = 0;
    while (line.size() < kWebSocketMaxLineBytes) {
        if (channel.Receive(&byte, 1) != 1)
            return {};
        line.push_back(byte);
        if (line.size() >= 2 && line[line.size() - 2] == '\r' && byte == '\n') {
            line.resize(line.size() - 2);
            return line;
        }
    }
    return {};
}

void ApplyHttpRequestLine(const std::string& line, WebSocketRequest& request) {
    std::string rest;
    if (WebSocketRequestTakePrefix(line, "Sec-WebSocket-Key: ", rest))
        request.key = rest;
    else if (WebSocketRequestTakePrefix(line, "Sec-WebSocket-Version: ", rest))
        request.version = WebSocketRequestParseVersion(rest);
    else if (WebSocketRequestTakePrefix(line, "Sec-WebSocket-Key1: ", rest)) {
        request.key1 = rest;
        request.version = 0;
    } else if (WebSocketRequestTakePrefix(line, "Sec-WebSocket-Key2: ", rest)) {
        request.key2 = rest;
        request.version = 0;
    } else if (WebSocketRequestTakePrefix(line, "Sec-WebSocket-Protocol: ", rest))
        request.protocol = rest;
    else if (WebSocketRequestTakePrefix(line, "Host: ", rest))
        request.host = rest;
    else if (WebSocketRequestTakePrefix(line, "Origin: ", rest))
        request.origin = rest;
    // The drafts before version 13 name the page under this header; "Origin: " holds where both come.
    else if (WebSocketRequestTakePrefix(line, "Sec-WebSocket-Origin: ", rest)) {
        if (request.origin.empty())
            request.origin = rest;
    }
    else if (WebSocketRequestTakePrefix(line, "GET ", rest))
        request.resource = rest.substr(0, rest.find_first_of(" \r\n"));
}

bool ReadHttpRequest(ByteChannel& channel, WebSocketRequest& request) {
    request.version = -1;
    for (int count = 0; count < kWebSocketMaxHeaderLines; ++count) {
        const std::string line = ReadHttpLine(channel);
        if (line.empty())
            break;
        ApplyHttpRequestLine(line, request);
    }
    return true;
}

} // namespace core
