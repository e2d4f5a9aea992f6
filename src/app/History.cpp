#include "app/History.h"

#include <algorithm>
#include <fstream>

#include <sys/stat.h>

#include "services/util/FileUtils.h"
#include "services/util/RegularFile.h"

namespace core {

History::History(std::string path, int maximumLength) : m_path(std::move(path)), m_maximumLength(maximumLength) {}

bool History::Load(std::string* refusal) {
    const size_t entries = m_maximumLength < 0 ? kMaxReadEntries
                                               : std::min(static_cast<size_t>(m_maximumLength), kMaxReadEntries);
    const size_t maxBytes = entries * (kMaxEntryBytes + 2);
    std::string text;
    const RegularFile::Status status = RegularFile::Read(m_path, maxBytes, text);
    if (status != RegularFile::Status::Read && status != RegularFile::Status::TooLarge) {
        if (refusal)
            *refusal = RegularFile::Refusal(status, m_path, maxBytes);
        return false;
    }
    size_t start = 0;
    size_t taken = 0;
    // Text after the last line break is not a whole line.
    for (size_t end = text.find('\n'); end != std::string::npos && taken < entries && HasRoom();
         end = text.find('\n', start)) {
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() <= kMaxEntryBytes) {
            m_entries.push_back(std::move(line));
            ++taken;
        }
        start = end + 1;
    }
    return true;
}

bool History::Save() const {
    // A FIFO in the file's place would hold the write up until a reader came; a device takes nothing.
    struct stat info {};
    if (::stat(m_path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
        return false;
    std::ofstream file;
    OpenOutputFileStream(file, m_path, std::ios::binary | std::ios::trunc);
    if (!file)
        return false;
    for (const std::string& entry : m_entries)
        file << entry << "\r\n";
    file.close();
    return static_cast<bool>(file);
}

void History::Add(const std::string& url) {
    m_entries.erase(std::remove(m_entries.begin(), m_entries.end(), url), m_entries.end());
    m_entries.insert(m_entries.begin(), url);
    if (m_maximumLength >= 0 && m_entries.size() > static_cast<size_t>(m_maximumLength))
        m_entries.pop_back();
}

void History::SetLength(int maximumLength) {
    m_maximumLength = maximumLength;
    if (maximumLength >= 0 && m_entries.size() > static_cast<size_t>(maximumLength))
        m_entries.resize(static_cast<size_t>(maximumLength));
}

} // namespace core
