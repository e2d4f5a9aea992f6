#pragma once

namespace core {

class Registry;

// Registers the media modules built into the engine: the movie decoder (module kind 8) and the audio
// engine (kind 1024), which a machine without sound answers with no engine.
void RegisterMediaModules(Registry& registry);

} // namespace core
