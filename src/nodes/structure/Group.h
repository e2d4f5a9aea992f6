#pragma once

#include "core/abstract/Group3DBase.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/structure/StructureNode.h"

namespace core {

class RootContext;

// The plain grouping node: its children in its parent's coordinate system.
class Group : public StructureNode<Group, Group3DBase> {
public:
    explicit Group(RootContext* rootContext);
    ~Group() override;

    static void BuildFieldTable(FieldTable<Group>& table);
};

} // namespace core
