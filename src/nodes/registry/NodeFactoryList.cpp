#include "nodes/registry/NodeFactoryList.h"

#include <algorithm>

namespace core {

std::vector<NodeFactoryList::Item> NodeFactoryList::GetCreationOrder() const {
    std::vector<Item> items = m_items;
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return a.typeNumber > b.typeNumber; });
    return items;
}

} // namespace core
