#pragma once

#include "nodes/registry/NodeFactory.h"

#include <vector>

namespace core {

class BrowserContext;
class NodeFactoryBase;
class RootContext;

// The node classes whose factories the initializer makes, each with its type number.
// Every node folder contributes one function that adds its classes (BuiltInNodeClasses calls
// them all).
class NodeFactoryList {
public:
    using Maker = NodeFactoryBase* (*)(BrowserContext* browser, RootContext* sampleContext);
    struct Item {
        int typeNumber;
        Maker make;
    };

    template <class T> void Add(int typeNumber) { m_items.push_back({typeNumber, &MakeFactory<T>}); }

    const std::vector<Item>& GetItems() const { return m_items; }
    // Highest number first, so the first registration sizes the NodeTable once.
    std::vector<Item> GetCreationOrder() const;

private:
    template <class T>
    static NodeFactoryBase* MakeFactory(BrowserContext* browser, RootContext* sampleContext) {
        return new NodeFactory<T>(browser, sampleContext);
    }

    std::vector<Item> m_items;
};

} // namespace core
