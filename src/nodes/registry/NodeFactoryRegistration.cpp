#include "nodes/registry/NodeFactoryRegistration.h"

#include "core/nodetable/NodeTable.h"
#include "services/Registry.h"

namespace core {

void RegisterNodeFactory(Registry* registry, NodeFactoryBase* factory) {
    NodeTable* table = registry ? registry->GetNodeTable() : nullptr;
    if (table)
        table->RegisterFactory(factory);
}

void UnregisterNodeFactory(Registry* registry, int typeNumber) {
    NodeTable* table = registry ? registry->GetNodeTable() : nullptr;
    if (table)
        table->ClearFactory(typeNumber);
}

} // namespace core
