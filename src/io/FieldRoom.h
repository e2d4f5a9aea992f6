#pragma once

#include "core/fields/FieldCodes.h"
#include "core/node/NodeBase.h"

#include <cstdint>
#include <string>

namespace core {

// Field numbers are 16 bits and the last one means "no field", so a node or a prototype declaration
// holds at most 65,535 fields; a declaration past them is refused, and the readers say why instead of
// calling it a redeclaration.
constexpr uint16_t kMostFieldsOfANode = 0xFFFF;

inline bool HasNoRoomForAnotherField(NodeBase& node) {
    return node.GetField(static_cast<uint16_t>(kMostFieldsOfANode - 1)) != nullptr;
}

// Whether a refused declaration of `name` was refused for want of room: a name the node already has is
// refused as a redeclaration first, unless the node takes repeated names.
inline bool IsRefusedForRoom(NodeBase& node, const std::string& name, bool takesRepeatedNames = false) {
    return HasNoRoomForAnotherField(node) && (takesRepeatedNames || node.GetFieldIndex(name) == kNoFieldIndex);
}

inline std::string TooManyFieldsText(const std::string& kind, const std::string& name) {
    return "Too many " + kind + " fields (" + std::to_string(kMostFieldsOfANode) + " at most): " + name;
}

} // namespace core
