#pragma once

#include "core/abstract/Group3DBase.h"
#include "core/abstract/PickableInterface.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/structure/StructureNode.h"

#include <vector>

namespace core {

class RootContext;

// A group that labels its children for pick sensors. Nothing here computes picks, so every walk takes it
// as a plain Group; pickable and objectType are stored and routed only.
class PickableGroup : public StructureNode<PickableGroup, Group3DBase>, public PickableInterface {
public:
    explicit PickableGroup(RootContext* rootContext);
    ~PickableGroup() override;

    static void BuildFieldTable(FieldTable<PickableGroup>& table);

    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;
};

} // namespace core
