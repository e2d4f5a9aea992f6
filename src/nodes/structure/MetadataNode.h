#pragma once

#include "core/abstract/MetadataInterface.h"
#include "core/fields/FieldCodes.h"
#include "core/node/NodeBase.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/structure/StructureNode.h"

#include <vector>

namespace core {

class RootContext;

// What the six metadata classes share: a name, a reference and a typed value list, each stored and
// sent as it arrives. T holds the value field.
template <class T> class MetadataNode : public StructureNode<T, NodeBase>, public MetadataInterface {
public:
    explicit MetadataNode(RootContext* rootContext) : StructureNode<T, NodeBase>(rootContext) {}

    void GetTypes(std::vector<int>& types) const override {
        NodeBase::GetTypes(types);
        MetadataInterface::GetTypes(types);
    }
    bool IsOfType(int code) const override {
        return NodeBase::IsOfType(code) || MetadataInterface::IsOfType(code);
    }

    // The table of the class, under its X3D name; the value handler is the class's SetValueField.
    static void BuildMetadataTable(FieldTable<T>& table, const char* name, int valueType) {
        constexpr int kInOut = AccessCode::InputOutput;
        table.SetName(name);
        table.AddMetadataEntry();
        table.AddEntry(
            FieldCode::SFString, "name", kInOut, [](T& node) -> NodeField* { return &node.GetNameField(); },
            [](T& node, NodeField* value) { StoreSameType(node.GetNameField(), value); });
        table.AddEntry(
            FieldCode::SFString, "reference", kInOut,
            [](T& node) -> NodeField* { return &node.GetReferenceField(); },
            [](T& node, NodeField* value) { StoreSameType(node.GetReferenceField(), value); });
        table.AddEntry(
            valueType, "value", kInOut, [](T& node) -> NodeField* { return &node.value; },
            [](T& node, NodeField* value) { node.SetValueField(value); });
    }

    void SetValueField(NodeField* incoming) { StoreSameType(static_cast<T&>(*this).value, incoming); }
};

} // namespace core
