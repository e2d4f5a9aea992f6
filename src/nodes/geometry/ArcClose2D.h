#pragma once

#include "core/abstract/GeometryBase.h"
#include "core/fields/SF.h"
#include "core/math/Vec3.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/geometry/GeometryNode.h"
#include "nodes/geometry/TriangleMesh.h"

#include <cstdint>
#include <string>

namespace core {

class Namespace;
class NodeField;
class RootContext;

// An arc closed into a pie slice or by its chord, filled, in the plane z = 0.
class ArcClose2D : public GeometryNode<ArcClose2D, GeometryBase> {
public:
    explicit ArcClose2D(RootContext* rootContext);
    ~ArcClose2D() override;

    static void BuildFieldTable(FieldTable<ArcClose2D>& table);

    void GetBBoxSize(Vec3<float>& size) const override { size = m_bboxSize; }
    void GetBBoxCenter(Vec3<float>& center) const override { center = m_bboxCenter; }
    bool UpdateBounds(bool callerChanged = false) override;
    // The handlers do not run for a copy, so the closure it derived is carried over.
    NodeBase* Clone(NodeField* parentField, Namespace* target) override;

    void SetShapeField(SF<float>& field, NodeField* value);
    void SetClosureType(NodeField* value);
    void SetSolid(NodeField* value);
    void SetResolution(NodeField* value);

    // "PIE" and "CHORD" set the closure; anything else is logged and changes nothing.
    void ParseClosureType();

    SF<float> radius{1.0f};
    SF<float> startAngle{0.0f};
    SF<float> endAngle{1.570796f};
    SF<std::string> closureType{"PIE"};
    SF<bool> solid{false};
    SF<int> resolution{-1};
    // 0 for a pie, 1 for a chord.
    int32_t chordClosure = 0;
    TriangleMesh mesh;

private:
    Vec3<float> m_bboxSize;
    Vec3<float> m_bboxCenter;
};

} // namespace core
