#pragma once

#include "core/fields/MF.h"
#include "core/fields/MFDouble.h"
#include "core/fields/SF.h"
#include "core/math/Vec2.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/geometry/GeometryNode.h"
#include "render/caches/NurbsTextureCoordinateRenderFlags.h"

#include <memory>

namespace core {

class NodeField;
class RootContext;

// A NURBS surface in texture space that gives a NURBS surface its texture coordinates.
class NurbsTextureCoordinate : public GeometryNode<NurbsTextureCoordinate, NodeBase> {
public:
    explicit NurbsTextureCoordinate(RootContext* rootContext);
    ~NurbsTextureCoordinate() override;

    static void BuildFieldTable(FieldTable<NurbsTextureCoordinate>& table);

    NurbsTextureCoordinateRenderFlags* GetRenderCache() const { return m_renderCache.get(); }
    // The first surface cache that uses the node makes it.
    void SetRenderCache(std::unique_ptr<NurbsTextureCoordinateRenderFlags> cache) {
        m_renderCache = std::move(cache);
    }

    void SetFlagged(NodeField& field, NodeField* value, uint8_t NurbsTextureCoordinateRenderFlags::*flag);
    void SetPlain(NodeField& field, NodeField* value);

    MF<Vec2<float>> controlPoint;
    MF<float> weight;
    SF<int> uDimension{0};
    SF<int> vDimension{0};
    MFDouble uKnot;
    MFDouble vKnot;
    SF<int> uOrder{3};
    SF<int> vOrder{3};

private:
    std::unique_ptr<NurbsTextureCoordinateRenderFlags> m_renderCache;
};

} // namespace core
