#pragma once

#include "core/abstract/SoundSourceBase.h"
#include "core/abstract/UrlInterface.h"
#include "core/fields/MFURL.h"
#include "core/fields/SF.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/sound/SoundNode.h"
#include "render/caches/AudioClipRenderCache.h"

#include <memory>
#include <vector>

namespace core {

class Namespace;
class NodeField;
class RootContext;

// A sound file and its playback timing, the usual source of a Sound or Sound2D. The node keeps the time
// state and the position in the current cycle; the audio engine opens the file, tells the node its
// length and reports the position the playing sound reached. Until a length is known the clip is idle.
class AudioClip : public SoundNode<AudioClip, SoundSourceBase>, public UrlInterface {
public:
    explicit AudioClip(RootContext* rootContext);
    ~AudioClip() override;

    static void BuildFieldTable(FieldTable<AudioClip>& table);

    // NodeBase
    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;
    bool IsUrlContentNode() const override { return true; }
    float GetLoadProgress() const override;
    NodeBase* Clone(NodeField* parentField, Namespace* target) override;

    // TimeDependentBase
    bool Update() override;

    // UrlInterface
    void SetUrl(const NodeField& source) override;
    MFURL* GetUrl() override { return &url; }

    void SetPitch(NodeField* value);
    // The length of the opened sound in seconds, sent as duration_changed.
    void SetDuration(float seconds);
    // The fraction of the current cycle the clip's time stands at.
    float GetPosition() const { return m_position; }
    // Stores and sends playbackFraction when it changes.
    void SetPlaybackFraction(float fraction);

    AudioClipRenderCache* GetRenderCache() const { return m_renderCache.get(); }
    void SetRenderCache(std::unique_ptr<AudioClipRenderCache> cache) { m_renderCache = std::move(cache); }

    SF<float> pitch{1};
    MFURL url;
    SF<float> playbackFraction{0};

protected:
    // SoundSourceBase
    float GetCycleRate() const override { return pitch.GetValue(); }
    float GetCycleFraction() const override { return m_position; }
    void SetCycleFraction(float fraction) override { m_position = fraction; }

private:
    float m_position = 0;
    std::unique_ptr<AudioClipRenderCache> m_renderCache;
};

} // namespace core
