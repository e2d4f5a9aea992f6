#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace core {

class ByteChannel;

// A connected byte channel to a collaboration server: plain TCP, or TLS checked against the system's
// certificate store and the host name when secure is asked. Null when the server cannot be reached; a
// secure link that cannot be set up also says why in failure (plain text is never the fallback). A set
// cancel flag ends waits on the channel.
std::unique_ptr<ByteChannel> OpenCollaborationChannel(const std::string& host, uint16_t port, bool secure,
                                                      bool noDelay, int connectMilliseconds,
                                                      const std::atomic<bool>* cancel, std::string& failure);

} // namespace core
