/*
 * Gives tests a small scene to build: a node with plain fields, a context to put it in and a field
 * that links it to a parent. A field's index ties together the rows in NodeTable, the array in
 * GetField and the Field enum, so all three must keep one order. A nested context is registered
 * with its outer one from construction to destruction, so the outer one has to outlive it.
 */
#include "TestNodes.h"

#include "core/fields/FieldCodes.h"
#include "core/nodetable/FieldData.h"

#include <algorithm>

namespace core::graphtest {

TestNodeData::TestNodeData(std::string name, std::vector<std::pair<std::string, int>> fields) {
    SetName(std::move(name));
    // The entry count before each append becomes the new entry's index: in NodeTable "value" gets
    // 0 and "output" gets 1.
    for (auto& [fieldName, access] : fields)
        AppendEntry(
            new FieldData(FieldCode::SFFloat, fieldName, access, static_cast<uint16_t>(GetEntryCount())));
}

TestNodeData::~TestNodeData() {
    for (FieldData* entry : GetEntries())
        delete entry;
}

namespace {

TestNodeData& NodeTable() {
    static TestNodeData data("TestNode", {{"value", AccessCode::InputOutput},
                                          {"output", AccessCode::OutputOnly},
                                          {"input", AccessCode::InputOnly},
                                          {"init", AccessCode::InitializeOnly},
                                          {"text", AccessCode::InputOutput},
                                          {"translation", AccessCode::InputOutput},
                                          {"isActive", AccessCode::OutputOnly},
                                          {"list", AccessCode::InputOutput}});
    return data;
}

TestNodeData& RootTable() {
    static TestNodeData data("Root", {});
    return data;
}

} // namespace

TestContext::TestContext(TestContext* outer) : RootContext(nullptr, nullptr), m_outer(outer) {
    if (outer)
        outer->AddChildContext(this);
}

TestContext::~TestContext() {
    if (m_outer)
        m_outer->RemoveChildContext(this);
}

NodeData* TestContext::GetNodeData() const {
    return &RootTable();
}

TestNode::TestNode(RootContext* context, uint16_t type) : NodeBase(context) {
    SetNodeType(type);
}

TestNode::~TestNode() {
    // The routes go in the destructor body, while the fields still exist; members are destroyed
    // only after it.
    DeleteOutputRoutes();
}

NodeField* TestNode::GetField(uint16_t index) {
    NodeField* fields[] = {&value, &output, &input, &init, &text, &translation, &isActive, &list};
    return index < std::size(fields) ? fields[index] : nullptr;
}

void TestNode::SetField(uint16_t index, NodeField* source) {
    NodeField* field = GetField(index);
    if (!field || !source)
        return;
    // Stored before it is recorded, so received gets the new value. Writes to other fields leave
    // no record.
    field->SetValue(*source);
    if (index == Value)
        received.push_back(value.GetValue());
}

NodeData* TestNode::GetNodeData() const {
    return &NodeTable();
}

NodeBase* TestNode::Clone(NodeField* parentField, Namespace* target) {
    auto* copy =
        new TestNode(parentField ? parentField->GetOwnerNode()->GetRootContext(false) : GetRootContext(false),
                     GetNodeType());
    // The scope is a plain pointer, so the copy shares it with the original.
    copy->m_scope = m_scope;
    if (parentField)
        copy->AddParent(parentField);
    copy->CopyFields(*this, target);
    return copy;
}

NodeBase* TestNode::GetExecutionContext(bool enclosing) {
    return m_scope ? m_scope : NodeBase::GetExecutionContext(enclosing);
}

TestParentField::~TestParentField() {
    // Newest first, each link before its reference.
    while (!m_held.empty()) {
        // Taken out of the list before unlinking, so m_held no longer names the node during
        // RemoveParent, while keep holds it alive.
        SPtr<NodeBase> keep = std::move(m_held.back());
        m_held.pop_back();
        keep->RemoveParent(this);
    }
}

void TestParentField::Hold(NodeBase* node) {
    // Holding a node twice makes two entries and two links; each Drop undoes one. The node must
    // not be null.
    m_held.emplace_back(node);
    node->AddParent(this);
}

void TestParentField::Drop(NodeBase* node) {
    auto it = std::find(m_held.begin(), m_held.end(), node);
    if (it == m_held.end())
        return;
    // The link goes before the reference, which may be the last one.
    SPtr<NodeBase> keep = *it;
    m_held.erase(it);
    node->RemoveParent(this);
}

} // namespace core::graphtest
