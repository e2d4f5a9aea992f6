#include "core/abstract/ProgrammableShaderInterface.h"

namespace core {

ProgrammableShaderInterface::ProgrammableShaderInterface() = default;

ProgrammableShaderInterface::~ProgrammableShaderInterface() = default;

void ProgrammableShaderInterface::GetTypes(std::vector<int>& types) const {
    types.push_back(44);
}

bool ProgrammableShaderInterface::IsOfType(int code) const {
    return code == 44;
}

} // namespace core
