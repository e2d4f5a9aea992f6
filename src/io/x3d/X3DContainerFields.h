#pragma once

namespace core {

// The field that receives a node of a given type when its X3D element names no containerField.
class X3DContainerFields {
public:
    // The container field name; null for a number that names no factory type, PROTO instance or
    // declaration.
    static const char* Find(int nodeType);
};

} // namespace core
