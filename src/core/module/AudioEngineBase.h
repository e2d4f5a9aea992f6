#pragma once

#include "core/math/Matrix4.h"
#include "core/module/ModuleBase.h"

namespace core {

class NodeBase;

// The sound output module; the render preprocess feeds it the Sound and Sound2D nodes it meets.
class AudioEngineBase : public ModuleBase {
public:
    // The transform that applies to the sound rendered next.
    virtual void SetTransform(const Matrix4<float>& transform) = 0;
    virtual void Commit() = 0;
    // Opens a frame of hearing: the UpdateSounds that follows ends it, and a further UpdateSounds before
    // the next opening changes nothing, so a frame ends once whoever else asks for it.
    virtual void BeginHearing() {}
    // Per-frame update of every active sound.
    virtual void UpdateSounds() = 0;
    // Reads the "config/audio/..." settings.
    virtual void ApplySettings() = 0;
    virtual void ClearSounds() = 0;
    virtual void RenderSound2D(NodeBase* sound2D) = 0;
    virtual void RenderSound(NodeBase* sound) = 0;
};

} // namespace core
