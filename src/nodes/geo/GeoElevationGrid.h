#pragma once

#include "core/abstract/GeometryBase.h"
#include "core/fields/MFDouble.h"
#include "core/fields/MFString.h"
#include "core/fields/SF.h"
#include "core/fields/SFDouble.h"
#include "core/math/Vec3.h"
#include "core/nodefields/SFNodeDataType.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/geo/GeoSystem.h"
#include "nodes/geometry/GeometryNode.h"
#include "render/caches/ElevationGridRenderFlags.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace core {

class NodeField;
class RootContext;

// A grid of heights laid over the earth: xDimension x zDimension points spaced in the geoSystem's units from
// geoGridOrigin. The points are converted once per change into scene coordinates relative to the GeoOrigin;
// the render cache triangulates them.
class GeoElevationGrid : public GeometryNode<GeoElevationGrid, GeometryBase> {
public:
    explicit GeoElevationGrid(RootContext* rootContext);
    ~GeoElevationGrid() override;

    static void BuildFieldTable(FieldTable<GeoElevationGrid>& table);

    void GetBBoxSize(Vec3<float>& size) const override { size = m_bboxSize; }
    void GetBBoxCenter(Vec3<float>& center) const override { center = m_bboxCenter; }
    bool UpdateBounds(bool callerChanged = false) override;
    void OnChildChanged(uint16_t kind, uint16_t detail) override;
    std::optional<std::string> Validate() override;

    // Row by row, x fastest; empty until the first bounds update.
    const std::vector<Vec3<double>>& GetGridPoints() const { return m_points; }
    // The GeoOrigin's rotation, the identity without one.
    Rotation4<float> GetOriginRotation() const;
    // The grid points turned by the GeoOrigin's rotation, in single precision: what is drawn and picked.
    void GetScenePoints(std::vector<Vec3<float>>& out) const;
    // The same, in double precision as well, for what must not suffer the rounding (the faces' normals).
    void GetScenePoints(std::vector<Vec3<float>>& out, std::vector<Vec3<double>>& exact) const;

    void SetSetHeight(NodeField* value);
    void MarkGridChanged();
    void SetYScale(NodeField* value);
    void SetGeoOrigin(NodeField* value);
    void SetGeoSystem(NodeField* value);

    ElevationGridRenderFlags* GetRenderCache() const { return m_renderCache.get(); }
    void SetRenderCache(std::unique_ptr<ElevationGridRenderFlags> cache) { m_renderCache = std::move(cache); }
    int32_t GetTriangleCount() const { return m_triangleCount; }
    void SetTriangleCount(int32_t count) { m_triangleCount = count; }

    MFDouble set_height;
    SFNodeDataType<10> color{this};
    SFNodeDataType<28> normal{this};
    SFNodeDataType<39> texCoord{this};
    SF<float> yScale{1.0f};
    SF<bool> ccw{true};
    SF<bool> colorPerVertex{true};
    SFDouble creaseAngle{0.0};
    SF<Vec3<double>> geoGridOrigin;
    SFNodeDataType<19> geoOrigin{this};
    MFString geoSystem;
    MFDouble height;
    SF<bool> normalPerVertex{true};
    SF<bool> solid{true};
    SF<int> xDimension{0};
    SFDouble xSpacing{1.0};
    SF<int> zDimension{0};
    SFDouble zSpacing{1.0};

private:
    void ComputeGridPoints();
    void MarkCache(ElevationGridRenderFlags::Flag flag) {
        if (m_renderCache)
            m_renderCache->Mark(flag);
    }

    GeoSystemSpec m_spec;
    bool m_geoSystemChanged = true;
    bool m_gridChanged = true;
    std::vector<Vec3<double>> m_points;
    std::unique_ptr<ElevationGridRenderFlags> m_renderCache;
    Vec3<float> m_bboxSize;
    Vec3<float> m_bboxCenter;
    int32_t m_triangleCount = 0;
};

} // namespace core
