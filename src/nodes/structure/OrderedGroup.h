#pragma once

#include "core/abstract/Group3DBase.h"
#include "core/fields/MF.h"
#include "core/module/SPtr.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/structure/StructureNode.h"

#include <memory>
#include <vector>

namespace core {

class NodeField;
class OrderedGroupRenderCache;
class RootContext;

// A group whose children are drawn in the order of a list of numbers: child i at the rank of order[i];
// children without a number come last, in their own order.
class OrderedGroup : public StructureNode<OrderedGroup, Group3DBase> {
public:
    explicit OrderedGroup(RootContext* rootContext);
    ~OrderedGroup() override;

    static void BuildFieldTable(FieldTable<OrderedGroup>& table);

    // The order handler: an existing cache sorts again at its next preparation; then store and send.
    void SetOrder(NodeField* value);

    // The render engine's preparation: the cache sorts when the order changed. Without a cache there is
    // nothing to prepare.
    void PrepareRenderCache();
    OrderedGroupRenderCache* GetRenderCache() const { return m_renderCache.get(); }
    void SetRenderCache(std::unique_ptr<OrderedGroupRenderCache> cache);

    // The children in drawing order as of the last preparation (sorted afresh while there is no cache).
    std::vector<NodeBase*> GetDrawOrder() const;
    // The children in the order their order values give, without the render cache: what the picking
    // walks see.
    std::vector<SPtr<NodeBase>> GetChildrenInValueOrder() const;
    // A 2D pick tests the child drawn last first.
    std::vector<NodeBase*> GetPickOrder2D() const;

    MF<float> order;

private:
    std::unique_ptr<OrderedGroupRenderCache> m_renderCache;
};

} // namespace core
