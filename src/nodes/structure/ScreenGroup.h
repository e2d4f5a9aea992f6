#pragma once

#include "core/abstract/Group3DBase.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/structure/StructureNode.h"

namespace core {

class RootContext;

// A group for content sized in screen units. The renderer does not scale it yet; the scene walks
// enter its children as those of any group.
class ScreenGroup : public StructureNode<ScreenGroup, Group3DBase> {
public:
    explicit ScreenGroup(RootContext* rootContext);
    ~ScreenGroup() override;

    static void BuildFieldTable(FieldTable<ScreenGroup>& table);
};

} // namespace core
