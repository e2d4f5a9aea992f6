/*
 * Orders a group's children by a list of numbers for drawing and picking. SetOrder marks the
 * render cache, PrepareRenderCache lets it sort again, and GetDrawOrder reads the result. Until
 * that preparation the drawing order may lag behind the order field, whereas
 * GetChildrenInValueOrder sorts the current values itself.
 */
#include "nodes/structure/OrderedGroup.h"

#include "core/fields/FieldCodes.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "render/caches/OrderedGroupRenderCache.h"

#include <algorithm>

namespace core {

OrderedGroup::OrderedGroup(RootContext* rootContext) : StructureNode(rootContext) {
    SetNodeType(NodeTypeOrderedGroup);
}

OrderedGroup::~OrderedGroup() {
    DeleteOutputRoutes();
}

void OrderedGroup::BuildFieldTable(FieldTable<OrderedGroup>& table) {
    table.SetName("OrderedGroup");
    AddAddRemoveEntries(table);
    AddChildrenEntry(table);
    table.AddEntry(FieldCode::MFFloat, "order", AccessCode::InputOutput, &OrderedGroup::order,
                   [](OrderedGroup& node, NodeField* value) { node.SetOrder(value); });
    table.AddMetadataEntry();
}

void OrderedGroup::SetOrder(NodeField* value) {
    // A value of the wrong type must leave early, or the cache would be marked although the order
    // did not change.
    if (!DeliveredAs<MF<float>>(value))
        return;
    // Marked before the store, so the cache is already due for a rebuild when the new order is
    // sent.
    if (m_renderCache)
        m_renderCache->MarkRebuild();
    StoreDelivered(order, value);
}

void OrderedGroup::PrepareRenderCache() {
    if (m_renderCache)
        m_renderCache->Prepare(order.GetValue());
}

void OrderedGroup::SetRenderCache(std::unique_ptr<OrderedGroupRenderCache> cache) {
    m_renderCache = std::move(cache);
}

// With order {3, 1} and three children, the sorted indices are {1, 0} and the result is child 1,
// child 0, then the unnumbered child 2. Null children are skipped.
std::vector<NodeBase*> OrderedGroup::GetDrawOrder() const {
    const std::vector<float>& values = order.GetValue();
    const MFNodeDataType<1>& children = GetChildrenField();
    const std::vector<uint32_t> sorted =
        m_renderCache ? m_renderCache->GetIndices() : OrderedGroupRenderCache::SortIndices(values);
    // A cache not yet prepared after a change still covers the values it was sorted from.
    const size_t valueCount = m_renderCache ? sorted.size() : values.size();
    std::vector<NodeBase*> nodes;
    for (uint32_t index : OrderedGroupRenderCache::DrawOrder(sorted, valueCount, children.GetCount()))
        if (NodeBase* child = children.GetNode(index))
            nodes.push_back(child);
    return nodes;
}

std::vector<SPtr<NodeBase>> OrderedGroup::GetChildrenInValueOrder() const {
    const std::vector<SPtr<NodeBase>>& children = GetChildrenField().GetNodes();
    const std::vector<float>& values = order.GetValue();
    // No values means no ranking, so the children keep their own order.
    if (values.empty())
        return children;
    std::vector<SPtr<NodeBase>> ordered;
    for (uint32_t index : OrderedGroupRenderCache::DrawOrder(OrderedGroupRenderCache::SortIndices(values),
                                                             values.size(), children.size()))
        ordered.push_back(children[index]);
    return ordered;
}

std::vector<NodeBase*> OrderedGroup::GetPickOrder2D() const {
    std::vector<NodeBase*> nodes = GetDrawOrder();
    // Drawing order 1, 0, 2 becomes pick order 2, 0, 1.
    std::reverse(nodes.begin(), nodes.end());
    return nodes;
}

} // namespace core
