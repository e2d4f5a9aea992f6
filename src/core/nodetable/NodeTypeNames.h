#pragma once

#include <string_view>

namespace core {

// Fixed names of the node types. Names compare exactly: same length, same case.

// The X3D name a type's field table carries ("Avatar" for 6, "Root" for 235); null for
// 233 and 234, whose names come from their PROTO declarations, and for numbers that name
// no type.
const char* GetNodeTypeX3DName(int nodeType);

// The class that implements the type (AvatarNode for 6, Proto for 233); null for numbers
// that name no type.
const char* GetNodeTypeClassName(int nodeType);

// The type number carrying that X3D name, or 0 when none does.
int FindNodeTypeByX3DName(std::string_view name);

// The type number implemented by that class, or 0 when none is.
int FindNodeTypeByClassName(std::string_view name);

} // namespace core
