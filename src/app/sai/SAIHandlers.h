#pragma once

#include <cstdint>
#include <string>

#include "app/sai/SAIMessage.h"

namespace core {

class ApplicationBase;
class NodeBase;
class NodeField;
class RootNode;

// The handler groups of the scene-access messages; each answers the numbers of its group.
int32_t HandleSAIBrowserMessage(uint32_t message, SAIRecord in, SAIRecord out);
int32_t HandleSAISceneMessage(uint32_t message, SAIRecord in, SAIRecord out);
int32_t HandleSAIFieldMessage(uint32_t message, SAIRecord in, SAIRecord out);
int32_t HandleSAIElementMessage(uint32_t message, SAIRecord in, SAIRecord out);

// Slot readers: a copy of the caller's string (empty for a null slot), and typed handles.
std::string SAIString(const void* slot);
template <class T> T* SAIHandle(void* slot) { return static_cast<T*>(slot); }
template <class T> T SAIValue(const void* slot, T fallback = T()) {
    return slot ? *static_cast<const T*>(slot) : fallback;
}
template <class T> void SAIWrite(void* slot, const T& value) {
    if (slot)
        *static_cast<T*>(slot) = value;
}

// Hands a written field to the node that owns it, as a route would; false when the node does not own it or
// takes no input for it.
bool SAIDeliverField(NodeBase* node, void* indexSlot, NodeField* field);

} // namespace core
