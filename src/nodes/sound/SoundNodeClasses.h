#pragma once

namespace core {

class NodeFactoryList;

// Adds the sound node classes (Sound, Sound2D, AudioClip) to the list.
void AddSoundNodeClasses(NodeFactoryList& list);

} // namespace core
