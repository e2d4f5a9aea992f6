/*
 * Declares the height grid node, which joins its scene fields with a cached bounding box and an
 * optional render cache that it owns. The box getters return what UpdateBounds last computed, so
 * that has to run first after a change. Input handlers report changes to the render cache through
 * MarkCache.
 */
#pragma once

#include "core/abstract/GeometryBase.h"
#include "core/fields/MF.h"
#include "core/fields/SF.h"
#include "core/math/Vec3.h"
#include "core/nodefields/MFNodeDataType.h"
#include "core/nodefields/SFNodeDataType.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/geometry/GeometryNode.h"
#include "render/caches/ElevationGridRenderFlags.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace core {

class NodeField;
class RootContext;

// A height field: xDimension by zDimension vertices spaced over the XZ plane from the
// origin, each lifted by one height; colours, normals and texture coordinates per vertex
// or per grid cell.
class ElevationGrid : public GeometryNode<ElevationGrid, GeometryBase> {
public:
    explicit ElevationGrid(RootContext* rootContext);
    ~ElevationGrid() override;

    static void BuildFieldTable(FieldTable<ElevationGrid>& table);

    void GetBBoxSize(Vec3<float>& size) const override { size = m_bboxSize; }
    void GetBBoxCenter(Vec3<float>& center) const override { center = m_bboxCenter; }
    // The argument is ignored; the node's own change flags decide whether the box is recomputed.
    bool UpdateBounds(bool callerChanged = false) override;
    void OnChildChanged(uint16_t kind, uint16_t detail) override;
    std::optional<std::string> Validate() override;

    void SetSetHeight(NodeField* value);
    void SetHeight(NodeField* value);
    void SetColor(NodeField* value);
    void SetNormal(NodeField* value);
    void SetTexCoord(NodeField* value);
    void SetFogCoord(NodeField* value);
    void SetAttrib(NodeField* value);
    void SetXDimension(NodeField* value);
    void SetXSpacing(NodeField* value);
    void SetZDimension(NodeField* value);
    void SetZSpacing(NodeField* value);

    // Borrowed pointer, null until a cache is set; it dangles once the cache is replaced or the
    // node is destroyed.
    ElevationGridRenderFlags* GetRenderCache() const { return m_renderCache.get(); }
    // Takes ownership and destroys the cache held before; passing null leaves the grid without
    // one.
    void SetRenderCache(std::unique_ptr<ElevationGridRenderFlags> cache) { m_renderCache = std::move(cache); }

    // Triangles of the grid: written by validation and by the render cache.
    int32_t GetTriangleCount() const { return m_triangleCount; }
    void SetTriangleCount(int32_t count) { m_triangleCount = count; }

    // Holds the last event value, apart from `height`, which the grid is measured from.
    MF<float> set_height;
    SFNodeDataType<10> color{this};
    SFNodeDataType<28> normal{this};
    SFNodeDataType<39> texCoord{this};
    MF<float> height;
    SF<bool> ccw{true};
    SF<bool> colorPerVertex{true};
    SF<float> creaseAngle{0.0f};
    SF<bool> normalPerVertex{true};
    SF<bool> solid{true};
    SF<int> xDimension{0};
    SF<float> xSpacing{1.0f};
    SF<int> zDimension{0};
    SF<float> zSpacing{1.0f};
    MFNodeDataType<44> attrib{this};
    SFNodeDataType<17> fogCoord{this};

private:
    // Without a cache the mark is dropped, not kept for later, so a cache set afterwards cannot
    // learn from its flags what changed earlier.
    void MarkCache(ElevationGridRenderFlags::Flag flag) {
        if (m_renderCache)
            m_renderCache->Mark(flag);
    }

    std::unique_ptr<ElevationGridRenderFlags> m_renderCache;
    Vec3<float> m_bboxSize;
    Vec3<float> m_bboxCenter;
    // 32 bits wide, so validation clamps larger counts to INT32_MAX.
    int32_t m_triangleCount = 0;
};

} // namespace core
