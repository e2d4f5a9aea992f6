#include "nodes/registry/NodeFactoryInitializer.h"

#include "core/nodetable/NodeFactoryBase.h"
#include "nodes/registry/NodeFactoryList.h"

namespace core {

NodeFactoryInitializer::NodeFactoryInitializer(Registry* registry, RootContext* sampleContext)
    : NodeFactoryInitializer(registry, sampleContext, NodeFactoryList::BuiltIn()) {}

NodeFactoryInitializer::NodeFactoryInitializer(Registry* registry, RootContext* sampleContext,
                                               const NodeFactoryList& classes) {
    for (const NodeFactoryList::Item& item : classes.GetCreationOrder())
        m_factories.push_back(item.make(registry, sampleContext));
}

NodeFactoryInitializer::~NodeFactoryInitializer() {
    while (!m_factories.empty()) {
        NodeFactoryBase* factory = m_factories.front();
        m_factories.pop_front();
        delete factory;
    }
}

} // namespace core
