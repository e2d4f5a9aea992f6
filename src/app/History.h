#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace core {

// The recently opened worlds, most recent first, kept in a text file of one URL per CR LF line.
class History {
public:
    // A negative maximum length means no limit.
    History(std::string path, int maximumLength);
    virtual ~History() = default;

    // Reads no more than the list can hold: its maximum of entries (kMaxReadEntries without a maximum or
    // above it), each of at most kMaxEntryBytes; a longer line is passed over, and so is what lies past
    // that much text. Only a regular file is read. False (the list unchanged) when the file cannot be
    // read; `refusal` then takes the reason, unless the file is missing.
    bool Load(std::string* refusal = nullptr);
    // False when the file cannot be written, or is there but is not a regular file.
    bool Save() const;
    void Add(const std::string& url);
    void SetLength(int maximumLength);
    const std::vector<std::string>& GetEntries() const { return m_entries; }

    static constexpr size_t kMaxEntryBytes = 8192;
    static constexpr size_t kMaxReadEntries = 1000;

private:
    bool HasRoom() const { return m_maximumLength < 0 || m_entries.size() < static_cast<size_t>(m_maximumLength); }

    std::string m_path;
    std::vector<std::string> m_entries;
    int m_maximumLength;
};

} // namespace core
