#pragma once

namespace core {

class Registry;

// Registers the image loaders built into the engine (module kind 2) in the order they are asked:
// PNG, JPEG, DDS, TGA, JPEG 2000, BMP, GIF. PNG, DDS, BMP and GIF go by content, so they take their
// files whatever the name; the others go by name.
void RegisterImageLoaders(Registry& registry);

} // namespace core
