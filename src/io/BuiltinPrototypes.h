#pragma once

#include <string>

namespace core {

class ProtoDefinition;
class RootNode;
class SceneManagerBase;

// The node types the system carries as PROTO text instead of node classes (the five HAnim types). They are
// read once, on first use, into the scene manager's prototype library and shared by every world after.
class BuiltinPrototypes {
public:
    // The declaration for a node type name the readers found nowhere else; null for every other name,
    // without creating the library.
    static ProtoDefinition* Find(const std::string& name, SceneManagerBase* sceneManager);
    // Reads the HAnim declarations into the library root's own scope.
    static bool LoadHAnimPrototypes(RootNode* library);
    static std::string HAnimPrototypeText();
};

} // namespace core
