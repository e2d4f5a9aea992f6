#pragma once

#include <string>
#include <vector>

namespace core {

// The recently opened worlds, most recent first, kept in a text file of one URL per CR LF line.
class History {
public:
    // A negative maximum length means no limit.
    History(std::string path, int maximumLength);
    virtual ~History() = default;

    // False (the list unchanged) when the file cannot be read.
    bool Load();
    // False when the file cannot be written.
    bool Save() const;
    void Add(const std::string& url);
    void SetLength(int maximumLength);
    const std::vector<std::string>& GetEntries() const { return m_entries; }

private:
    bool HasRoom() const { return m_maximumLength < 0 || m_entries.size() < static_cast<size_t>(m_maximumLength); }

    std::string m_path;
    std::vector<std::string> m_entries;
    int m_maximumLength;
};

} // namespace core
