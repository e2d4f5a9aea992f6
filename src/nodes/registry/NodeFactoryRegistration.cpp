#include "nodes/registry/NodeFactoryRegistration.h"

#include "core/module/BrowserContext.h"
#include "core/nodetable/NodeTable.h"

namespace core {

void RegisterNodeFactory(BrowserContext* browser, NodeFactoryBase* factory) {
    NodeTable* table = browser ? browser->GetNodeTable() : nullptr;
    if (table)
        table->RegisterFactory(factory);
}

void UnregisterNodeFactory(BrowserContext* browser, int typeNumber) {
    NodeTable* table = browser ? browser->GetNodeTable() : nullptr;
    if (table)
        table->ClearFactory(typeNumber);
}

} // namespace core
