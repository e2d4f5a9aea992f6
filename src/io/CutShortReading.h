#pragma once

#include "core/fields/FieldCodes.h"
#include "core/nodetable/FieldData.h"
#include "core/nodetable/NodeData.h"

#include <cstdint>

namespace core {

// A file that breaks off keeps what it finished. A grouping node whose children list was being read when
// the text stopped stays, with the children read whole; any other unfinished node is dropped with
// everything inside it. This is the index of the type's children list, 0xFFFF when it has none.
inline uint16_t CutShortChildrenIndex(const NodeData* data) {
    constexpr uint16_t kNone = 0xFFFF;
    if (!data)
        return kNone;
    const uint16_t index = data->GetFieldIndex("children");
    const FieldData* entry = index != kNone ? data->GetEntry(index) : nullptr;
    return entry && entry->GetTypeCode() == FieldCode::MFNode ? index : kNone;
}

} // namespace core
