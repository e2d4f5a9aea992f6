#pragma once

#include "core/abstract/GeometricPropertyBase.h"
#include "core/fields/MF.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/appearance/AppearanceNode.h"

namespace core {

class NodeField;
class RootContext;

// Per-vertex fog depths that geometry nodes hold in their fogCoord field.
class FogCoordinate : public AppearanceNode<FogCoordinate, GeometricPropertyBase> {
public:
    explicit FogCoordinate(RootContext* rootContext);
    ~FogCoordinate() override;

    static void BuildFieldTable(FieldTable<FogCoordinate>& table);

    void SetDepth(NodeField* value);

    MF<float> depth;
};

} // namespace core
