#pragma once

#include <cstddef>
#include <vector>

namespace core {

class BrowserContext;
class NodeBase;
class NodeData;
class NodeFactoryBase;
class RootContext;

// Maps node type numbers to their factories. The factories belong to the node registry.
class NodeTable {
public:
    explicit NodeTable(BrowserContext* browser) : m_browser(browser) {}
    NodeTable(const NodeTable&) = delete;
    NodeTable& operator=(const NodeTable&) = delete;
    ~NodeTable() = default;

    // Stores the factory at its type number, growing the table; replaces silently.
    void RegisterFactory(NodeFactoryBase* factory);
    NodeFactoryBase* GetFactory(int number) const;
    void ClearFactory(int number);
    size_t GetSize() const { return m_factories.size(); }

    // A new node of that type, or null with a warning for a number without a factory.
    NodeBase* CreateNode(int number, RootContext* rootContext) const;
    // The type's description, or null with a warning for a number without a factory.
    NodeData* GetNodeData(int number) const;

    BrowserContext* GetBrowserContext() const { return m_browser; }

private:
    std::vector<NodeFactoryBase*> m_factories;
    BrowserContext* m_browser;
};

} // namespace core
