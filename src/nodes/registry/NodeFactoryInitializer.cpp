#include "nodes/registry/NodeFactoryInitializer.h"

#include "core/nodetable/NodeFactoryBase.h"
#include "nodes/registry/NodeFactoryList.h"

namespace core {

NodeFactoryInitializer::NodeFactoryInitializer(BrowserContext* browser, RootContext* sampleContext,
                                               const NodeFactoryList& classes) {
    for (const NodeFactoryList::Item& item : classes.GetCreationOrder())
        m_factories.push_back(item.make(browser, sampleContext));
}

NodeFactoryInitializer::~NodeFactoryInitializer() {
    while (!m_factories.empty()) {
        NodeFactoryBase* factory = m_factories.front();
        m_factories.pop_front();
        delete factory;
    }
}

} // namespace core
