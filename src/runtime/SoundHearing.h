#pragma once

#include <functional>

namespace core {

class AudioEngineBase;
class RootContext;
class SceneManagerBase;

// The frame's hearing walk: every Sound and Sound2D of the world (loaded Inline content included,
// whether in view or not) is handed to the audio engine, a Sound with the transform from its
// coordinates to the viewer's. The walk opens and ends the engine's frame, so a source nobody heard in
// it falls silent.
class SoundHearing {
public:
    // Gives the audio engine: with ask set it may be made (once, with its warning when none can be),
    // otherwise only one that exists already.
    using EngineSource = std::function<AudioEngineBase*(bool ask)>;

    // The engine is asked for at the first sound node the walk meets; a world without sounds only ends
    // the frame of an engine that exists. With `measureWithoutEngine` (a window whose machine has no
    // sound) the clips the walk met still learn their length when no engine comes.
    static void Run(RootContext& root, SceneManagerBase* scenes, const EngineSource& engine,
                    bool measureWithoutEngine = false);
};

} // namespace core
