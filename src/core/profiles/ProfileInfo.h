#pragma once

#include <cstdint>
#include <string>

namespace core {

// One supported X3D profile as scripts see it.
class ProfileInfo {
public:
    ProfileInfo(std::string name, std::string title);
    virtual ~ProfileInfo() = default;
    ProfileInfo(const ProfileInfo&) = default;
    ProfileInfo& operator=(const ProfileInfo&) = default;

    const std::string& GetName() const { return m_name; }
    int32_t GetLevel() const { return m_level; }
    const std::string& GetTitle() const { return m_title; }
    const std::string& GetProviderUrl() const { return m_providerUrl; }

private:
    std::string m_name;
    int32_t m_level = 3;
    std::string m_title;
    std::string m_providerUrl;
};

} // namespace core
