#pragma once

#include <cstddef>
#include <map>
#include <string>

namespace core {

// The program's own store for the rows that file-type registration would put in a system
// registry: string values by key path and value name, kept as one text file in the per-user
// folder so that the options dialog can show what was registered.
class KeyStore {
public:
    // An empty store bound to `filePath`; Load reads it.
    explicit KeyStore(std::string filePath);

    // "<per-user folder>/KeyStore.txt", the per-user folder being $XDG_CONFIG_HOME/Kelvra/KelvraPlayer.
    static std::string DefaultPath();

    const std::string& GetFilePath() const { return m_filePath; }
    // Replaces the content with the file's; a missing file is an empty store (true); false when
    // the file exists but cannot be read, is not a regular file, holds more than kMaxFileBytes or is
    // malformed (the content is then left empty and `refusal` takes the reason).
    bool Load(std::string* refusal = nullptr);
    // Writes the whole store through a temporary file and a rename; false when that fails.
    bool Save() const;

    void SetString(const std::string& key, const std::string& name, const std::string& value);
    bool GetString(const std::string& key, const std::string& name, std::string& value) const;
    bool HasKey(const std::string& key) const;
    bool RemoveValue(const std::string& key, const std::string& name);
    // Removes the key and every key below it ("a" also removes "a\b").
    bool RemoveKey(const std::string& key);

    // Far more than the rows of every registration.
    static constexpr size_t kMaxFileBytes = size_t(16) << 20;

private:
    std::string m_filePath;
    std::map<std::string, std::map<std::string, std::string>> m_keys;
};

// An open key of a KeyStore, the handle registration code writes through.
struct KeyStoreKey {
    KeyStore* store = nullptr;
    std::string path;
};

// Stores a string value under the open key and saves the store; false when the store cannot be saved.
bool WriteRegistryString(const KeyStoreKey& key, const std::u16string& valueName, const std::string& text);

} // namespace core
