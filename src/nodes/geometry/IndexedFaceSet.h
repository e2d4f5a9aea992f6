#pragma once

#include "core/fields/MF.h"
#include "core/fields/SF.h"
#include "core/math/Vec3.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/geometry/ComposedGeometryNode.h"

#include <optional>
#include <string>

namespace core {

class NodeField;
class RootContext;

// A polygon mesh: faces are runs of indices into the coordinate node's points, each run
// ended by -1; colours, normals and texture coordinates may have index lists of their own.
class IndexedFaceSet : public ComposedGeometryNode<IndexedFaceSet> {
public:
    explicit IndexedFaceSet(RootContext* rootContext);
    ~IndexedFaceSet() override;

    static void BuildFieldTable(FieldTable<IndexedFaceSet>& table);

    void GetBBoxSize(Vec3<float>& size) const override { size = m_bboxSize; }
    void GetBBoxCenter(Vec3<float>& center) const override { center = m_bboxCenter; }
    // The box of the points that coordIndex uses.
    bool UpdateBounds(bool callerChanged = false) override;
    std::optional<std::string> Validate() override;

    void SetColorIndex(NodeField* value);
    void SetCoordIndex(NodeField* value);
    void SetNormalIndex(NodeField* value);
    void SetTexCoordIndex(NodeField* value);
    void SetConvex(NodeField* value);
    void SetCreaseAngle(NodeField* value);
    void SetSetColorIndex(NodeField* value);
    void SetSetCoordIndex(NodeField* value);
    void SetSetNormalIndex(NodeField* value);
    void SetSetTexCoordIndex(NodeField* value);

    MF<int> set_colorIndex;
    MF<int> set_coordIndex;
    MF<int> set_normalIndex;
    MF<int> set_texCoordIndex;
    MF<int> colorIndex;
    SF<bool> convex{true};
    MF<int> coordIndex;
    SF<float> creaseAngle{0.0f};
    MF<int> normalIndex;
    MF<int> texCoordIndex;

private:
    std::optional<std::string> _ValidateColors(uint64_t polygons, int largestCoordIndex) const;
    std::optional<std::string> _ValidateNormals(uint64_t polygons, int largestCoordIndex) const;
    std::optional<std::string> _ValidateTexCoords(int largestCoordIndex) const;

    Vec3<float> m_bboxSize;
    Vec3<float> m_bboxCenter;
};

} // namespace core
