#pragma once

#include <cstdint>
#include <string>

namespace core {

// One supported X3D component and its level as scripts see it.
class ComponentInfo {
public:
    ComponentInfo(std::string name, int32_t level, std::string title);
    virtual ~ComponentInfo() = default;
    ComponentInfo(const ComponentInfo&) = default;
    ComponentInfo& operator=(const ComponentInfo&) = default;

    const std::string& GetName() const { return m_name; }
    int32_t GetLevel() const { return m_level; }
    const std::string& GetTitle() const { return m_title; }
    const std::string& GetProviderUrl() const { return m_providerUrl; }

private:
    std::string m_name;
    int32_t m_level = 0;
    std::string m_title;
    std::string m_providerUrl;
};

} // namespace core
