#pragma once

#include "core/abstract/Group2DBase.h"
#include "core/fields/SF.h"
#include "core/math/Matrix4.h"
#include "core/math/Vec2.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/structure/StructureNode.h"

namespace core {

class RootContext;

// The planar counterpart of Transform: places its 2D children by a translation, a rotation about +z and a
// scale with its own orientation, all about a centre. Angles are in radians.
class Transform2D : public StructureNode<Transform2D, Group2DBase> {
public:
    explicit Transform2D(RootContext* rootContext);
    ~Transform2D() override;

    static void BuildFieldTable(FieldTable<Transform2D>& table);

    // Built from the fields on every call; the node keeps no matrix.
    Matrix4<float> GetLocalMatrix() const;
    bool UpdateBounds(bool callerChanged = false) override;

    SF<Vec2<float>> center;
    SF<float> rotationAngle{0.0f};
    SF<Vec2<float>> scale{Vec2<float>(1, 1)};
    SF<float> scaleOrientation{0.0f};
    SF<Vec2<float>> translation;
};

} // namespace core
