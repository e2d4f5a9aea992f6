#pragma once

#include "core/abstract/Group3DBase.h"
#include "core/abstract/ProductStructureChildBase.h"
#include "core/fields/SF.h"
#include "core/math/Matrix4.h"
#include "core/math/Rotation4.h"
#include "core/math/Vec3.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/structure/StructureNode.h"

#include <vector>

namespace core {

class RootContext;

// One part of a product: its children (as a rule its faces) placed by a Transform's matrix.
class CADPart : public StructureNode<CADPart, Group3DBase>, public ProductStructureChildBase {
public:
    explicit CADPart(RootContext* rootContext);
    ~CADPart() override;

    static void BuildFieldTable(FieldTable<CADPart>& table);

    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;
    NodeBase* GetNode() override { return this; }

    // Built from the fields on every call; the node keeps no matrix.
    Matrix4<float> GetLocalMatrix() const;
    bool UpdateBounds(bool callerChanged = false) override;

    SF<Vec3<float>> center;
    SF<Rotation4<float>> rotation{Rotation4<float>(0, 0, 1, 0)};
    SF<Vec3<float>> scale{Vec3<float>(1, 1, 1)};
    SF<Rotation4<float>> scaleOrientation{Rotation4<float>(0, 0, 1, 0)};
    SF<Vec3<float>> translation;
};

} // namespace core
