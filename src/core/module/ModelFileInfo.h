#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace core {

// What a scene reader learns about the file it reads: version, encoding, profile, declared
// components and META statements.
class ModelFileInfo {
public:
    ModelFileInfo() = default;
    virtual ~ModelFileInfo() = default;
    ModelFileInfo(const ModelFileInfo&) = default;
    ModelFileInfo& operator=(const ModelFileInfo&) = default;

    void Clear();

    const std::string& GetSpecificationVersion() const { return m_specificationVersion; }
    void SetSpecificationVersion(const std::string& version) { m_specificationVersion = version; }
    const std::string& GetEncoding() const { return m_encoding; }
    void SetEncoding(const std::string& encoding) { m_encoding = encoding; }
    const std::string& GetProfile() const { return m_profile; }
    void SetProfile(const std::string& profile) { m_profile = profile; }

    void AddComponent(const std::string& name, int32_t level);
    // A COMPONENT statement's text: name and level split at the last colon, level 3 without one.
    void AddComponentStatement(const std::string& text);
    const std::vector<std::string>& GetComponentNames() const { return m_componentNames; }
    const std::vector<int32_t>& GetComponentLevels() const { return m_componentLevels; }

    // A name given twice keeps the last value.
    void SetMetaData(const std::string& name, const std::string& value);
    // Empty for an unknown name.
    std::string GetMetaData(const std::string& name) const;
    const std::map<std::string, std::string>& GetMetaDataMap() const { return m_metaData; }

private:
    std::string m_specificationVersion;
    std::string m_encoding;
    std::string m_profile;
    std::vector<std::string> m_componentNames;
    std::vector<int32_t> m_componentLevels;
    std::map<std::string, std::string> m_metaData;
};

} // namespace core
