#pragma once

#include <string>

namespace core {

class ModelLoaderBase;
class Registry;
class RootContext;

// The META names of an X3D head that steer the viewer: script engine, compatibility and required
// versions, validation, gamma correction.
class X3DHeadMeta {
public:
    // scene is the scene being read (may be null); reader receives the validation switch.
    static void Apply(Registry& registry, RootContext* scene, const std::string& name,
                      const std::string& content, ModelLoaderBase& reader);
};

} // namespace core
