#pragma once

namespace core {

class Registry;

// Registers the scene readers built into the engine (module kind 128) in the order they are asked.
void RegisterSceneReaders(Registry& registry);

} // namespace core
