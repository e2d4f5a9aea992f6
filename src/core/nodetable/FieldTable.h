#pragma once

#include "core/fields/FieldCodes.h"
#include "core/nodetable/FieldTableEntry.h"
#include "core/nodetable/MetadataEntry.h"
#include "core/nodetable/NodeData.h"

#include <concepts>
#include <cstdint>
#include <string>
#include <utility>

namespace core {

class NodeField;

// The field descriptions of node class T: shared by all nodes of T and owned by T's
// factory, or owned by one node for the types that declare fields per node. Entries are
// only appended, so an index names the same field for the life of the table.
template <class T> class FieldTable : public NodeData {
public:
    using Entry = FieldTableEntry<T>;
    using Getter = typename Entry::Getter;
    using Handler = typename Entry::Handler;

    FieldTable() = default;

    // For per-node tables: the source's name, number and fields in the same order, with
    // neither getters nor handlers.
    explicit FieldTable(const NodeData& source) : NodeData(source) {
        for (const FieldData* field : source.GetEntries())
            AddEntry(field->GetTypeCode(), field->GetName(), field->GetAccessCode());
    }
    FieldTable(const FieldTable& source) : FieldTable(static_cast<const NodeData&>(source)) {}
    FieldTable& operator=(const FieldTable&) = delete;

    ~FieldTable() override {
        for (FieldData* entry : GetEntries())
            delete entry;
    }

    // Appends an entry; the order of the calls defines the indices.
    void AddEntry(int typeCode, std::string name, int accessCode, Getter getter = nullptr,
                  Handler handler = nullptr) {
        const auto index = static_cast<uint16_t>(GetEntryCount());
        AppendEntry(
            new Entry(typeCode, std::move(name), accessCode, index, std::move(getter), std::move(handler)));
    }

    // The same for a field object that is a member of T or of one of its bases.
    template <class F, class C>
    requires std::derived_from<F, NodeField> && std::derived_from<T, C>
    void AddEntry(int typeCode, std::string name, int accessCode, F C::*field, Handler handler = nullptr) {
        AddEntry(
            typeCode, std::move(name), accessCode, [field](T& node) -> NodeField* { return &(node.*field); },
            std::move(handler));
    }

    // The "metadata" entry of every shared table: SFNode, inputOutput, the node's metadata
    // field with its assign-and-notify as handler.
    void AddMetadataEntry() {
        AddEntry(
            FieldCode::SFNode, "metadata", AccessCode::InputOutput,
            [](T& node) { return GetMetadataFieldOf(node); },
            [](T& node, NodeField* value) { SetMetadataAndNotify(node, value); });
    }

    // The last added entry's handler takes the field's own object (FieldData::TakesOwnValue).
    void LastEntryTakesOwnValue() { GetEntries().back()->SetTakesOwnValue(); }

    const Entry* GetTableEntry(uint16_t index) const { return static_cast<const Entry*>(GetEntry(index)); }

    // The node's field object at the index; null past the end, so a stale index reads nothing.
    NodeField* GetField(T& node, uint16_t index) const {
        const Entry* entry = GetTableEntry(index);
        return entry ? entry->GetField(node) : nullptr;
    }

    // Runs the entry's input handler; past the end or without a handler nothing happens.
    void SetField(T& node, uint16_t index, NodeField* value) const {
        if (const Entry* entry = GetTableEntry(index))
            entry->SetField(node, value);
    }
};

} // namespace core
