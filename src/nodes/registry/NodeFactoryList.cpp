#include "nodes/registry/NodeFactoryList.h"

#include "nodes/appearance/AppearanceNodeClasses.h"
#include "nodes/appearance/CubeMapAndVolumeTextureClasses.h"
#include "nodes/appearance/EffectNodeClasses.h"
#include "nodes/geometry/GeometryNodeClasses.h"
#include "nodes/structure/StructureNodeClasses.h"

#include <algorithm>

namespace core {

std::vector<NodeFactoryList::Item> NodeFactoryList::GetCreationOrder() const {
    std::vector<Item> items = m_items;
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return a.typeNumber > b.typeNumber; });
    return items;
}

NodeFactoryList NodeFactoryList::BuiltIn() {
    NodeFactoryList list;
    // Each node subsystem adds the call that lists its classes here when it lands.
    AddGeometryNodeClasses(list);
    AddEffectNodeClasses(list);
    AddCubeMapAndVolumeTextureClasses(list);
    AddAppearanceNodeClasses(list);
    AddStructureNodeClasses(list);
    return list;
}

} // namespace core
