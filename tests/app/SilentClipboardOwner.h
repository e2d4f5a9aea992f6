#pragma once

namespace apptest {

// Holds the display's clipboard on a connection of its own that never reads what the server sends: a
// program that owns the clipboard and does not answer, as a stopped or busy one does.
class SilentClipboardOwner {
public:
    SilentClipboardOwner();
    ~SilentClipboardOwner();
    SilentClipboardOwner(const SilentClipboardOwner&) = delete;
    SilentClipboardOwner& operator=(const SilentClipboardOwner&) = delete;
    // True once the clipboard is this connection's.
    bool Owns() const { return m_owns; }
    // Refuses the requests that came so far, as an owner that woke up would: their waits end.
    void RefuseWaitingRequests();

private:
    void* m_display = nullptr;
    bool m_owns = false;
};

} // namespace apptest
