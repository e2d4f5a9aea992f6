#pragma once

#include "core/abstract/SoundSourceBase.h"
#include "core/abstract/Texture2DBase.h"
#include "core/abstract/UrlInterface.h"
#include "core/fields/MFURL.h"
#include "core/fields/SF.h"
#include "core/math/Vec2.h"
#include "core/module/SPtr.h"
#include "core/module/VideoLoaderBase.h"
#include "core/nodefields/SFNodeDataType.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/appearance/AppearanceNode.h"
#include "render/caches/MovieTextureAudioRenderCache.h"
#include "render/caches/MovieTextureRenderCache.h"

#include <memory>
#include <vector>

namespace core {

class Namespace;
class NodeField;
class RootContext;

// A movie shown as a 2D texture, and at the same time a time-dependent node and a sound source.
// The node keeps the time state and the playback position; opening and decoding belong to its
// caches, which ask for a movie decoder: the AVI reader for AVI files when enableVFW lets it, else
// the one that pushes frames from a thread of its own.
class MovieTexture : public AppearanceNode<MovieTexture, SoundSourceBase>,
                     public Texture2DBase,
                     public UrlInterface {
public:
    explicit MovieTexture(RootContext* rootContext);
    ~MovieTexture() override;

    static void BuildFieldTable(FieldTable<MovieTexture>& table);

    // NodeBase
    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;
    bool IsUrlContentNode() const override { return true; }
    float GetLoadProgress() const override;
    NodeBase* Clone(NodeField* parentField, Namespace* target) override;

    // TimeDependentBase
    bool Update() override;

    // Texture2DBase
    void SetTextureProperties(NodeField* value) override;
    NodeField* GetTextureProperties() override { return &textureProperties; }
    int GetImageWidth() const override;
    int GetImageHeight() const override;

    // UrlInterface
    void SetUrl(const NodeField& source) override;
    MFURL* GetUrl() override { return &url; }

    // The length the opened movie reports; taken only while the duration is unknown.
    void SetDuration(float seconds);
    // The fraction of the current cycle and the position in the movie it stands for (mirrored
    // while the speed is negative).
    float GetFraction() const { return m_fraction; }
    float GetPosition() const { return m_position; }
    // Stores and sends playbackFraction when it changes.
    void SetPlaybackFraction(float fraction);

    void SetSpeed(NodeField* value);

    MovieTextureRenderCache* GetRenderCache() const { return m_renderCache.get(); }
    void SetRenderCache(std::unique_ptr<MovieTextureRenderCache> cache) { m_renderCache = std::move(cache); }
    MovieTextureAudioRenderCache* GetAudioCache() const { return m_audioCache.get(); }
    void SetAudioCache(std::unique_ptr<MovieTextureAudioRenderCache> cache) {
        m_audioCache = std::move(cache);
    }
    VideoLoaderBase* GetDecoder() const { return m_decoder.Get(); }
    void SetDecoder(VideoLoaderBase* decoder) { m_decoder = SPtr<VideoLoaderBase>(decoder); }

    SF<float> speed{1};
    MFURL url;
    SFNodeDataType<41> textureProperties{this};
    SF<float> playbackFraction{-1};
    SF<Vec2<float>> resolution_changed{Vec2<float>(-1, -1)};
    // Kept for the scene files that set it; every movie goes through the same decoder.
    SF<bool> enableVFW{false};

protected:
    // SoundSourceBase
    float GetCycleRate() const override { return speed.GetValue(); }
    float GetCycleFraction() const override { return m_fraction; }
    void SetCycleFraction(float fraction) override;
    // Moves the opened movie to the position it stopped at and takes the fraction it reached.
    void OnStopped() override;

private:
    void _ReleaseCaches();

    float m_fraction = 0;
    float m_position = 0;
    std::unique_ptr<MovieTextureRenderCache> m_renderCache;
    std::unique_ptr<MovieTextureAudioRenderCache> m_audioCache;
    SPtr<VideoLoaderBase> m_decoder;
};

} // namespace core
