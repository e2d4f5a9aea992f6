#pragma once

#include <cstddef>
#include <list>

namespace core {

class BrowserContext;
class NodeFactoryBase;
class NodeFactoryList;
class RootContext;

// Makes one factory per node class at start-up, which fills the browser context's NodeTable,
// and owns them: deleting the initializer deletes every factory, in creation order.
// The NodeTable must be set in the browser context before and outlive the initializer.
class NodeFactoryInitializer {
public:
    NodeFactoryInitializer(BrowserContext* browser, RootContext* sampleContext, const NodeFactoryList& classes);
    NodeFactoryInitializer(const NodeFactoryInitializer&) = delete;
    NodeFactoryInitializer& operator=(const NodeFactoryInitializer&) = delete;
    virtual ~NodeFactoryInitializer();

    const std::list<NodeFactoryBase*>& GetFactories() const { return m_factories; }
    size_t GetFactoryCount() const { return m_factories.size(); }

private:
    std::list<NodeFactoryBase*> m_factories;
};

} // namespace core
