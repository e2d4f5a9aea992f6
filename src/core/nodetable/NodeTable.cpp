/*
 * Finds node factories by type number and makes nodes through them. The table is a vector indexed
 * by that number, grown on registration, with null where no factory is set. CreateNode and
 * GetNodeData both look up through GetFactory, so an unknown number gives a warning and null.
 */
#include "core/nodetable/NodeTable.h"

#include "core/module/BrowserContext.h"
#include "core/nodetable/NodeFactoryBase.h"

#include <cstdio>

namespace core {

namespace {

void LogWarning(BrowserContext* browser, const char* text) {
    if (browser)
        browser->LogWarning(text);
    else
        std::fprintf(stderr, "WARNING: %s\n", text);
}

} // namespace

void NodeTable::RegisterFactory(NodeFactoryBase* factory) {
    if (!factory)
        return;
    const int number = factory->GetTypeNumber();
    if (number < 0)
        return;
    // Registering number 5 in an empty table makes 6 slots, 0 to 4 null. A second factory with the
    // same number replaces the first, which is not deleted here.
    if (static_cast<size_t>(number) >= m_factories.size())
        m_factories.resize(static_cast<size_t>(number) + 1, nullptr);
    m_factories[static_cast<size_t>(number)] = factory;
}

NodeFactoryBase* NodeTable::GetFactory(int number) const {
    if (number < 0 || static_cast<size_t>(number) >= m_factories.size())
        return nullptr;
    return m_factories[static_cast<size_t>(number)];
}

// The slot stays, so other factories keep their indices.
void NodeTable::ClearFactory(int number) {
    if (number >= 0 && static_cast<size_t>(number) < m_factories.size())
        m_factories[static_cast<size_t>(number)] = nullptr;
}

NodeBase* NodeTable::CreateNode(int number, RootContext* rootContext) const {
    NodeFactoryBase* factory = GetFactory(number);
    if (!factory) {
        LogWarning(m_browser, "NodeTable::CreateNode: Trying to create unknown node!");
        return nullptr;
    }
    return factory->Create(rootContext);
}

NodeData* NodeTable::GetNodeData(int number) const {
    NodeFactoryBase* factory = GetFactory(number);
    if (!factory) {
        LogWarning(m_browser, "NodeTable::GetNodeData: Trying to access data about unknown node!");
        return nullptr;
    }
    return factory->GetNodeData();
}

} // namespace core
