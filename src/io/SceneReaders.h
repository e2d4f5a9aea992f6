#pragma once

namespace core {

class Registry;

// Registers the scene readers built into the engine (module kind 128) in the order they are asked,
// and installs the scene loading that puts them to use.
void RegisterSceneReaders(Registry& registry);

// Installs the scene loading alone (the road from a URL or text to whichever readers are registered,
// and the media scenes for files no reader takes), replacing the one installed before.
void RegisterSceneLoader(Registry& registry);

} // namespace core
