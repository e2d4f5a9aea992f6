#pragma once

namespace core {

// The field that receives a node of a given type when its X3D element names no containerField.
class X3DContainerFields {
public:
    // The container field name; null for a type number outside 1 to 234.
    static const char* Find(int nodeType);
};

} // namespace core
