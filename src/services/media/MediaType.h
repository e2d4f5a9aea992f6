#pragma once

#include <string>
#include <vector>

namespace core {

// One group of files a content handler can open: its module kind, a description, the file
// extensions (without the dot) and the MIME types, each list in the order added.
class MediaType {
public:
    MediaType(int kind, std::string description);
    virtual ~MediaType() = default;
    MediaType(const MediaType&) = default;
    MediaType& operator=(const MediaType&) = default;

    void AddExtension(const std::string& extension) { m_extensions.push_back(extension); }
    void AddMimeType(const std::string& mimeType) { m_mimeTypes.push_back(mimeType); }

    int GetKind() const { return m_kind; }
    const std::string& GetDescription() const { return m_description; }
    const std::vector<std::string>& GetExtensions() const { return m_extensions; }
    const std::vector<std::string>& GetMimeTypes() const { return m_mimeTypes; }

private:
    int m_kind;
    std::string m_description;
    std::vector<std::string> m_extensions;
    std::vector<std::string> m_mimeTypes;
};

} // namespace core
