#pragma once

#include "core/nodetable/FieldTable.h"
#include "core/nodetable/NodeFactoryBase.h"
#include "nodes/registry/NodeFactoryRegistration.h"

#include <concepts>
#include <cstdint>
#include <memory>

namespace core {

class BrowserContext;
class NodeBase;
class NodeData;
class RootContext;

// Node classes whose nodes each own a field table (their fields are declared per node)
// say `static constexpr bool kHasOwnFieldTable = true;`; their factory's table carries
// only the name and number, and Create attaches nothing.
template <class T>
concept HasOwnFieldTable = requires {
    { T::kHasOwnFieldTable } -> std::convertible_to<bool>;
}
&&T::kHasOwnFieldTable;

// The one factory of node class T. T provides a constructor from a RootContext pointer
// that sets its type number, `static void BuildFieldTable(FieldTable<T>&)`, and, unless
// it owns per-node tables, `SetFieldTable(FieldTable<T>*)` (see FieldTableNode).
template <class T> class NodeFactory final : public NodeFactoryBase {
public:
    // Builds the table and registers in the browser context's NodeTable, which must exist.
    NodeFactory(BrowserContext* browser, RootContext* sampleContext)
        : m_table(new FieldTable<T>()), m_browser(browser) {
        // The sample node only tells the type number; it never sees the table.
        std::unique_ptr<T> sample(new T(sampleContext));
        T::BuildFieldTable(*m_table);
        m_table->SetTypeNumber(static_cast<int>(static_cast<uint16_t>(sample->GetNodeType())));
        RegisterNodeFactory(m_browser, this);
    }

    // Clears the slot of this type number whichever factory holds it, then drops the table.
    ~NodeFactory() override {
        UnregisterNodeFactory(m_browser, GetTypeNumber());
        delete m_table;
    }

    NodeBase* Create(RootContext* rootContext) override {
        T* node = new T(rootContext);
        if constexpr (!HasOwnFieldTable<T>)
            node->SetFieldTable(m_table);
        return node;
    }
    NodeData* GetNodeData() override { return m_table; }
    int GetTypeNumber() override { return m_table->GetTypeNumber(); }

    FieldTable<T>* GetFieldTable() const { return m_table; }

private:
    FieldTable<T>* m_table;
    BrowserContext* m_browser;
};

} // namespace core
