#include "core/proto/ProtoFieldTable.h"

#include "core/nodetable/FieldData.h"

namespace core {

ProtoFieldTable::ProtoFieldTable(const NodeData& source) : NodeData(source) {
    for (const FieldData* entry : source.GetEntries())
        if (entry)
            AddEntry(entry->GetTypeCode(), entry->GetName(), entry->GetAccessCode());
}

ProtoFieldTable::~ProtoFieldTable() {
    for (FieldData* entry : GetEntries())
        delete entry;
}

FieldData* ProtoFieldTable::AddEntry(int typeCode, const std::string& name, int accessCode) {
    auto* entry = new FieldData(typeCode, name, accessCode, static_cast<uint16_t>(GetEntries().size()));
    AppendEntry(entry);
    return entry;
}

int ProtoFieldTable::GetAccessCode(uint16_t index) const {
    const auto& entries = GetEntries();
    return index < entries.size() && entries[index] ? entries[index]->GetAccessCode() : -1;
}

} // namespace core
