#include "services/net/websocket/ByteChannel.h"

#include <algorithm>
#include <climits>

namespace core {

bool ReceiveAll(ByteChannel& channel, char* buffer, size_t n, const std::atomic<bool>* stop) {
    size_t got = 0;
    while (got < n) {
        const int want = static_cast<int>(std::min<size_t>(n - got, INT_MAX));
        const int received = channel.Receive(buffer + got, want);
        if (received < 0)
            return false;
        if (received == 0 && stop && stop->load())
            return false;
        got += static_cast<size_t>(received);
    }
    return true;
}

bool SendAll(ByteChannel& channel, const char* bytes, size_t n) {
    size_t sent = 0;
    while (sent < n) {
        const int want = static_cast<int>(std::min<size_t>(n - sent, INT_MAX));
        const int result = channel.Send(bytes + sent, want);
        if (result <= 0)
            return false;
        sent += static_cast<size_t>(result);
    }
    return true;
}

} // namespace core
