#pragma once

#include "core/abstract/Group3DBase.h"
#include "core/fields/SF.h"
#include "core/math/Matrix4.h"
#include "core/math/Rotation4.h"
#include "core/math/Vec3.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/structure/StructureNode.h"

namespace core {

class RootContext;

// A group that places its children with a local coordinate system; its box is in the parent's system.
class Transform : public StructureNode<Transform, Group3DBase> {
public:
    explicit Transform(RootContext* rootContext);
    ~Transform() override;

    static void BuildFieldTable(FieldTable<Transform>& table);

    // Built from the fields on every call; the node keeps no matrix.
    Matrix4<float> GetLocalMatrix() const;
    // `matrix` times the local matrix from the left, as MultLeft(GetLocalMatrix()) gives it; a transform
    // that only moves is added without a product.
    void MultLeftLocalMatrix(Matrix4<float>& matrix) const;
    bool UpdateBounds(bool callerChanged = false) override;

    // First: the field animations drive most, in the line of the node's table link.
    SF<Vec3<float>> translation;
    SF<Vec3<float>> center;
    SF<Rotation4<float>> rotation{Rotation4<float>(0, 0, 1, 0)};
    SF<Vec3<float>> scale{Vec3<float>(1, 1, 1)};
    SF<Rotation4<float>> scaleOrientation{Rotation4<float>(0, 0, 1, 0)};
};

} // namespace core
