#pragma once

#include "core/abstract/GeometryBase.h"
#include "nodes/geometry/GeometryNode.h"
#include "nodes/geometry/ResolutionLimit.h"
#include "render/caches/PrimitiveRenderFlags.h"

#include <memory>
#include <string_view>

namespace core {

class RootContext;

// What Box, Cone, Cylinder and Sphere share: the render cache they own and tell when the
// tessellation is stale, and the bound on the tessellation resolution.
template <class T> class PrimitiveNode : public GeometryNode<T, GeometryBase> {
public:
    using GeometryNode<T, GeometryBase>::GeometryNode;

    PrimitiveRenderFlags* GetRenderCache() const { return m_renderCache.get(); }
    void SetRenderCache(std::unique_ptr<PrimitiveRenderFlags> cache) { m_renderCache = std::move(cache); }

protected:
    void MarkRebuild() {
        if (m_renderCache)
            m_renderCache->changed = 1;
    }

    // The node's own resolution when above 0, else the renderer's, never above `limit`,
    // the largest one whose mesh still fits 16-bit indices. Each node logs its first clamp.
    int ResolveResolution(int own, int defaultResolution, int limit, std::string_view name) const {
        return LimitResolution(*this, own, defaultResolution, limit, name, m_clampLogged);
    }

private:
    std::unique_ptr<PrimitiveRenderFlags> m_renderCache;
    mutable bool m_clampLogged = false;
};

} // namespace core
