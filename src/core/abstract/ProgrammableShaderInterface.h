#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace core {

// The interface of the shader nodes that take fields declared in the scene.
class ProgrammableShaderInterface {
public:
    ProgrammableShaderInterface();
    ProgrammableShaderInterface(const ProgrammableShaderInterface&) = delete;
    ProgrammableShaderInterface& operator=(const ProgrammableShaderInterface&) = delete;
    virtual ~ProgrammableShaderInterface();

    virtual void GetTypes(std::vector<int>& types) const;
    virtual bool IsOfType(int code) const;
    // Each declares a field of the type code and name with its access; false when the node
    // already has a field of that name.
    virtual bool AddInputField(int typeCode, const std::string& name) = 0;
    virtual bool AddOutputField(int typeCode, const std::string& name) = 0;
    virtual bool AddInitializeField(int typeCode, const std::string& name) = 0;
    virtual bool AddInputOutputField(int typeCode, const std::string& name) = 0;
    // The number of fields the shader node defines before the declared ones.
    virtual uint16_t GetBuiltInFieldCount() const = 0;
    // The index of the url field among those, 0xFFFF when there is none.
    virtual uint16_t GetUrlFieldIndex() const = 0;
};

} // namespace core
