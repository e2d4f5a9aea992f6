#pragma once

#include <string_view>

namespace core {

// The type code of an X3D field type name, compared exactly; 63 for any other name.
int FieldTypeFromName(std::string_view name);

// The type name of a code, empty for codes that no name reaches.
std::string_view FieldTypeName(int typeCode);

} // namespace core
