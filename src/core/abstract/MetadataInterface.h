#pragma once

#include "core/fields/SF.h"

#include <string>
#include <vector>

namespace core {

// The interface of the metadata nodes.
class MetadataInterface {
public:
    MetadataInterface();
    MetadataInterface(const MetadataInterface&) = delete;
    MetadataInterface& operator=(const MetadataInterface&) = delete;
    virtual ~MetadataInterface();

    virtual void GetTypes(std::vector<int>& types) const;
    virtual bool IsOfType(int code) const;

    SF<std::string>& GetNameField() { return m_name; }
    const SF<std::string>& GetNameField() const { return m_name; }
    SF<std::string>& GetReferenceField() { return m_reference; }
    const SF<std::string>& GetReferenceField() const { return m_reference; }

protected:
    SF<std::string> m_name;
    SF<std::string> m_reference;
};

} // namespace core
