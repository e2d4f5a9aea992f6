#pragma once

#include <cstdint>
#include <string>

namespace core {

class ByteChannel;

// What a client's upgrade request says about the connection it wants: the header values are the bytes of
// their lines, unchanged.
struct WebSocketRequest {
    std::string key;
    std::string key1;
    std::string key2;
    std::string host;
    std::string origin;
    std::string resource;
    // Kept for completeness; the server never answers with a protocol.
    std::string protocol;
    // -1 when the request names no version.
    int32_t version = -1;
};

// One header line without its CR LF; the empty line when the stream ends, times out or the line grows
// beyond any header's size before it ends.
std::string ReadHttpLine(ByteChannel& channel);
// Reads header lines up to the empty line into the request. Lines that match no known header are ignored;
// the number of lines read is bounded, so a client cannot keep the reader going for ever.
bool ReadHttpRequest(ByteChannel& channel, WebSocketRequest& request);
// Applies one header line to the request, as ReadHttpRequest does for each line.
void ApplyHttpRequestLine(const std::string& line, WebSocketRequest& request);

} // namespace core
