#pragma once

#include "core/nodetable/NodeData.h"

#include <string>

namespace core {

// The interface table of a PROTO declaration or instance: entries without input handler or getter,
// owned by the table.
class ProtoFieldTable : public NodeData {
public:
    ProtoFieldTable() = default;
    // Copies type number and name, then one entry per source entry with the same type, name and access.
    explicit ProtoFieldTable(const NodeData& source);
    ~ProtoFieldTable() override;
    ProtoFieldTable(const ProtoFieldTable& source) : ProtoFieldTable(static_cast<const NodeData&>(source)) {}
    ProtoFieldTable& operator=(const ProtoFieldTable&) = delete;

    // The new entry's index is the number of entries before it.
    FieldData* AddEntry(int typeCode, const std::string& name, int accessCode);
    int GetAccessCode(uint16_t index) const;
};

} // namespace core
