#pragma once

#include <string>

namespace core {

// Nodes whose fields are partly declared by the scene (Script, the programmable shaders,
// NetworkSensor): the scene readers add those fields through this interface.
class UserFieldInterface {
public:
    virtual ~UserFieldInterface();
    // False when the field cannot be added (a name the node already has, a type it cannot hold).
    virtual bool AddUserField(int accessCode, int typeCode, const std::string& name) = 0;
};

} // namespace core
