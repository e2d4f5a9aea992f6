#pragma once

#include "core/abstract/NormalBase.h"
#include "core/fields/MF.h"
#include "core/math/Vec3.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/geometry/GeometryNode.h"

namespace core {

class NodeField;
class RootContext;

// Normal vectors that geometry nodes apply per vertex or per face.
class Normal : public GeometryNode<Normal, NormalBase> {
public:
    explicit Normal(RootContext* rootContext);
    ~Normal() override;

    static void BuildFieldTable(FieldTable<Normal>& table);

    uint64_t GetVectorCount() const override { return vector.GetValue().size(); }

    void SetVector(NodeField* value);

    MF<Vec3<float>> vector;
};

} // namespace core
