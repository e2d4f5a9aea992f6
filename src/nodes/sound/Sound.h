#pragma once

#include "core/abstract/SoundBase.h"
#include "core/fields/SF.h"
#include "core/math/Vec3.h"
#include "core/nodefields/SFNodeDataType.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/sound/SoundNode.h"
#include "render/caches/SoundRenderCache.h"

#include <memory>

namespace core {

class Namespace;
class NodeField;
class RootContext;

// A sound source placed in the 3D scene: a point with a direction and an inner and an outer ellipsoid
// that shape its loudness around it. The node only holds the parameters; the audio engine reads them
// every frame through its walk and keeps the hearing shape in the node's cache. It is never culled, so
// the walk reaches it out of view too.
class Sound : public SoundNode<Sound, SoundBase> {
public:
    explicit Sound(RootContext* rootContext);
    ~Sound() override;

    static void BuildFieldTable(FieldTable<Sound>& table);

    SoundRenderCache* GetRenderCache() const { return m_renderCache.get(); }
    void SetRenderCache(std::unique_ptr<SoundRenderCache> cache) { m_renderCache = std::move(cache); }

    SF<Vec3<float>> direction{Vec3<float>(0, 0, 1)};
    SF<float> intensity{1};
    SF<Vec3<float>> location{Vec3<float>(0, 0, 0)};
    SF<float> maxBack{10};
    SF<float> maxFront{10};
    SF<float> minBack{1};
    SF<float> minFront{1};
    // Stored and sent; nothing ranks sounds by it.
    SF<float> priority{0};
    SFNodeDataType<3> source{this};
    SF<bool> spatialize{true};

private:
    void _ShapeChanged();

    std::unique_ptr<SoundRenderCache> m_renderCache;
};

} // namespace core
