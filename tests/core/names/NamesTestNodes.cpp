/*
 * Supplies the scopes and leaf nodes used by the name tests. A scope answers for itself or, on
 * request, for the scope around it; a leaf offers three float fields by index and records the
 * values set on it. A holder field owns nodes and is also registered as their parent, so both
 * links are made and undone together.
 */
#include "NamesTestNodes.h"

#include "core/fields/FieldCodes.h"
#include "core/nodetable/FieldData.h"
#include "core/nodetable/NodeData.h"

#include <algorithm>

namespace core::names_test {

namespace {

class LeafData : public NodeData {
public:
    LeafData() {
        SetName("Leaf");
        // The last number is the field's index and has to agree with the cases in GetField.
        AppendEntry(new FieldData(FieldCode::SFFloat, "value", AccessCode::InputOutput, 0));
        AppendEntry(new FieldData(FieldCode::SFFloat, "out", AccessCode::OutputOnly, 1));
        AppendEntry(new FieldData(FieldCode::SFFloat, "in", AccessCode::InputOnly, 2));
    }
    ~LeafData() override {
        for (FieldData* entry : GetEntries())
            delete entry;
    }
};

} // namespace

ScopeNode::ScopeNode(BrowserContext* browser, ScopeNode* enclosing)
    : RootContext(browser, this), m_enclosing(enclosing), m_namespace(browser, this), m_exports(this),
      m_holder(std::make_unique<HolderField>(this)) {}

ScopeNode::~ScopeNode() {
    // The held nodes are let go while the namespace and the export list still exist.
    m_holder.reset();
}

NodeBase* ScopeNode::GetExecutionContext(bool enclosing) {
    // Without an enclosing scope the answer is this scope, not null.
    return enclosing && m_enclosing ? m_enclosing : this;
}

const NodeBase* ScopeNode::GetExecutionContext(bool enclosing) const {
    return enclosing && m_enclosing ? m_enclosing : this;
}

Namespace* ScopeNode::GetNamespace(bool enclosing) {
    return enclosing && m_enclosing ? &m_enclosing->m_namespace : &m_namespace;
}

const Namespace* ScopeNode::GetNamespace(bool enclosing) const {
    return enclosing && m_enclosing ? &m_enclosing->m_namespace : &m_namespace;
}

LeafNode::LeafNode(RootContext* context) : NodeBase(context) {}

LeafNode::~LeafNode() {
    DeleteOutputRoutes();
}

NodeField* LeafNode::GetField(uint16_t index) {
    switch (index) {
    case Value:
        return &value;
    case Out:
        return &out;
    case In:
        return &in;
    default:
        return nullptr;
    }
}

void LeafNode::SetField(uint16_t index, NodeField* source) {
    NodeField* field = GetField(index);
    if (!field || !source)
        return;
    field->Assign(*source, nullptr);
    // The cast relies on all three fields holding a float.
    received.push_back(static_cast<SF<float>*>(field)->GetValue());
    field->SendEvent();
}

NodeData* LeafNode::GetNodeData() const {
    static LeafData data;
    return &data;
}

HolderField::~HolderField() {
    while (!m_nodes.empty()) {
        // The local reference keeps the node alive until RemoveParent has returned, even if the
        // list held the last one.
        SPtr<NodeBase> keep = std::move(m_nodes.back());
        m_nodes.pop_back();
        keep->RemoveParent(this);
    }
}

void HolderField::Hold(NodeBase* node) {
    m_nodes.emplace_back(node);
    node->AddParent(this);
}

void HolderField::Drop(NodeBase* node) {
    auto found = std::find(m_nodes.begin(), m_nodes.end(), node);
    if (found == m_nodes.end())
        return;
    SPtr<NodeBase> keep = *found;
    m_nodes.erase(found);
    node->RemoveParent(this);
}

} // namespace core::names_test
