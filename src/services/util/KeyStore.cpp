#include "services/util/KeyStore.h"

#include "services/text/TextConversion.h"
#include "services/util/FileUtils.h"
#include "services/util/RegularFile.h"

#include <cstdio>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace core {

namespace {

// One line per value: key TAB name TAB value, with backslash escapes for the separators.
std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out.push_back(c);
        }
    }
    return out;
}

bool Unescape(const std::string& text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out.push_back(text[i]);
            continue;
        }
        if (++i == text.size())
            return false;
        switch (text[i]) {
        case '\\':
            out.push_back('\\');
            break;
        case 't':
            out.push_back('\t');
            break;
        case 'n':
            out.push_back('\n');
            break;
        case 'r':
            out.push_back('\r');
            break;
        default:
            return false;
        }
    }
    return true;
}

bool SplitLine(const std::string& line, std::vector<std::string>& fields) {
    fields.clear();
    size_t begin = 0;
    for (;;) {
        const size_t tab = line.find('\t', begin);
        std::string field;
        if (!Unescape(line.substr(begin, tab == std::string::npos ? std::string::npos : tab - begin), field))
            return false;
        fields.push_back(field);
        if (tab == std::string::npos)
            return fields.size() == 3;
        begin = tab + 1;
    }
}

// Creates the missing folders of an absolute file path's folder, private to the user.
void MakeParentFolders(const std::string& folder) {
    for (size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1))
        mkdir(folder.substr(0, slash).c_str(), 0700);
}

bool WriteAll(int descriptor, const std::string& bytes) {
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t count = write(descriptor, bytes.data() + written, bytes.size() - written);
        if (count <= 0)
            return false;
        written += static_cast<size_t>(count);
    }
    return true;
}

} // namespace

KeyStore::KeyStore(std::string filePath) : m_filePath(std::move(filePath)) {}

std::string KeyStore::DefaultPath() {
    const std::string appData = GetUserAppDataFolder();
    if (appData.empty())
        return {};
    return appData + "/Kelvra/KelvraPlayer/KeyStore.txt";
}

bool KeyStore::Load(std::string* refusal) {
    m_keys.clear();
    std::string text;
    const RegularFile::Status status = RegularFile::Read(m_filePath, kMaxFileBytes, text);
    if (status == RegularFile::Status::Missing)
        return true;
    if (status != RegularFile::Status::Read) {
        if (refusal)
            *refusal = RegularFile::Refusal(status, m_filePath, kMaxFileBytes);
        return false;
    }
    std::vector<std::string> fields;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.empty())
            continue;
        if (!SplitLine(line, fields)) {
            m_keys.clear();
            if (refusal)
                *refusal = "'" + m_filePath + "' is malformed, not reading it";
            return false;
        }
        m_keys[fields[0]][fields[1]] = fields[2];
    }
    return true;
}

bool KeyStore::Save() const {
    std::ostringstream text;
    for (const auto& [key, values] : m_keys) {
        for (const auto& [name, value] : values)
            text << Escape(key) << '\t' << Escape(name) << '\t' << Escape(value) << '\n';
    }
    const std::string folder = DirectoryOfPath(m_filePath);
    MakeParentFolders(folder);
    std::string temporary = (folder.empty() ? std::string("./") : folder) + ".KeyStore-XXXXXX";
    const int descriptor = mkstemp(temporary.data());
    if (descriptor < 0)
        return false;
    const bool written = WriteAll(descriptor, text.str()) && fsync(descriptor) == 0;
    const bool closed = close(descriptor) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), m_filePath.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

void KeyStore::SetString(const std::string& key, const std::string& name, const std::string& value) {
    m_keys[key][name] = value;
}

bool KeyStore::GetString(const std::string& key, const std::string& name, std::string& value) const {
    const auto found = m_keys.find(key);
    if (found == m_keys.end())
        return false;
    const auto entry = found->second.find(name);
    if (entry == found->second.end())
        return false;
    value = entry->second;
    return true;
}

bool KeyStore::HasKey(const std::string& key) const {
    return m_keys.count(key) != 0;
}

bool KeyStore::RemoveValue(const std::string& key, const std::string& name) {
    const auto found = m_keys.find(key);
    if (found == m_keys.end() || found->second.erase(name) == 0)
        return false;
    if (found->second.empty())
        m_keys.erase(found);
    return true;
}

bool KeyStore::RemoveKey(const std::string& key) {
    bool removed = false;
    for (auto it = m_keys.lower_bound(key); it != m_keys.end();) {
        const std::string& name = it->first;
        if (name.compare(0, key.size(), key) != 0)
            break;
        if (name.size() == key.size() || name[key.size()] == '\\') {
            it = m_keys.erase(it);
            removed = true;
        } else {
            ++it;
        }
    }
    return removed;
}

bool WriteRegistryString(const KeyStoreKey& key, const std::u16string& valueName, const std::string& text) {
    if (!key.store)
        return false;
    key.store->SetString(key.path, ToUtf8(valueName), text);
    return key.store->Save();
}

} // namespace core
