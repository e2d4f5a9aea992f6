#include "app/sai/SAIMessage.h"

#include "app/sai/SAIHandlers.h"
#include "core/fields/NodeField.h"
#include "core/node/NodeBase.h"

#include <exception>
#include <string>

namespace core {

std::string SAIString(const void* slot) {
    return slot ? *static_cast<const std::string*>(slot) : std::string();
}

bool SAIDeliverField(NodeBase* node, void* indexSlot, NodeField* field) {
    if (!node || !indexSlot || !field)
        return false;
    const uint16_t index = *static_cast<const uint16_t*>(indexSlot);
    // A field the node takes no input for (an output) is not handed over: the caller has it announce itself.
    if (node->GetField(index) != field || !node->HasInputHandler(index))
        return false;
    node->SetField(index, field);
    return true;
}

namespace {

int32_t AnswerSAIMessage(uint32_t message, SAIRecord in, SAIRecord out) {
    static const void* const kNoSlots[8] = {};
    if (!in)
        in = const_cast<SAIRecord>(kNoSlots);
    if (!out)
        out = const_cast<SAIRecord>(kNoSlots);
    if (message > 64)
        return SAIResult::kUnknownMessage;
    if (message <= 18 || message == 23 || message == 62 || message == 63)
        return HandleSAIBrowserMessage(message, in, out);
    if (message <= 44)
        return HandleSAISceneMessage(message, in, out);
    if (message <= 56)
        return HandleSAIFieldMessage(message, in, out);
    return HandleSAIElementMessage(message, in, out);
}

} // namespace

int32_t DispatchSAIMessage(uint32_t message, SAIRecord in, SAIRecord out) {
    // The host is C code: nothing may be thrown across the entry. A request the engine cannot meet
    // (memory for a value, say) is refused.
    try {
        return AnswerSAIMessage(message, in, out);
    } catch (const std::exception&) {
        return SAIResult::kRefused;
    }
}

} // namespace core
