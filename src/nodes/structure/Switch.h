#pragma once

#include "core/abstract/Group3DBase.h"
#include "core/fields/SF.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/structure/StructureNode.h"

#include <cstdint>
#include <string_view>

namespace core {

class RootContext;

// A group that shows at most one child, the one at whichChoice.
class Switch : public StructureNode<Switch, Group3DBase> {
public:
    explicit Switch(RootContext* rootContext);
    ~Switch() override;

    static void BuildFieldTable(FieldTable<Switch>& table);

    // "choice", the older name of children, is accepted beside it.
    uint16_t GetFieldIndex(std::string_view name) const override;
    // The box is the chosen child's; every child's bounds are still kept up to date.
    bool UpdateBounds(bool callerChanged = false) override;

    // The child that rendering, picking and collision visit, or null when whichChoice selects none.
    NodeBase* GetChosenChild() const;

    void SetWhichChoice(NodeField* value);

    SF<int32_t> whichChoice{-1};
};

} // namespace core
