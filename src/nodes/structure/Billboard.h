#pragma once

#include "core/abstract/Group3DBase.h"
#include "core/fields/SF.h"
#include "core/math/Vec3.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/structure/StructureNode.h"
#include "render/caches/BillboardRenderCache.h"

#include <memory>

namespace core {

class RootContext;

// A group turned towards the viewer; its box is a cube that holds the children in any turn.
class Billboard : public StructureNode<Billboard, Group3DBase> {
public:
    explicit Billboard(RootContext* rootContext);
    ~Billboard() override;

    static void BuildFieldTable(FieldTable<Billboard>& table);

    bool UpdateBounds(bool callerChanged = false) override;

    BillboardRenderCache* GetRenderCache() const { return m_renderCache.get(); }
    void SetRenderCache(std::unique_ptr<BillboardRenderCache> cache) { m_renderCache = std::move(cache); }

    void SetAxisOfRotation(NodeField* value);

    SF<Vec3<float>> axisOfRotation{Vec3<float>(0, 1, 0)};

private:
    std::unique_ptr<BillboardRenderCache> m_renderCache;
};

} // namespace core
