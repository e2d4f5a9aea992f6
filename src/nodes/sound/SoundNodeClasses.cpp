#include "nodes/sound/SoundNodeClasses.h"

#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/registry/NodeFactoryList.h"
#include "nodes/sound/AudioClip.h"
#include "nodes/sound/Sound.h"
#include "nodes/sound/Sound2D.h"

namespace core {

void AddSoundNodeClasses(NodeFactoryList& list) {
    list.Add<Sound>(NodeTypeSound);
    list.Add<Sound2D>(NodeTypeSound2D);
    list.Add<AudioClip>(NodeTypeAudioClip);
}

} // namespace core
