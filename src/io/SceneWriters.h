#pragma once

namespace core {

class Registry;

// Registers the scene writers built into the engine (module kind 256) in the order they are asked.
void RegisterSceneWriters(Registry& registry);

} // namespace core
