/*
 * Resolves an event-style name to the inputOutput field behind it by stripping the prefix or
 * suffix and checking the access of the field that remains.
 */
#include "io/EventFieldNames.h"

#include "core/fields/FieldCodes.h"
#include "core/node/NodeBase.h"
#include "core/nodetable/FieldData.h"
#include "core/nodetable/NodeData.h"

namespace core {

namespace {

bool IsInputOutputField(const NodeBase& node, uint16_t index) {
    const NodeData* data = index == kNoFieldIndex ? nullptr : node.GetNodeData();
    const FieldData* entry = data ? data->GetEntry(index) : nullptr;
    return entry && entry->GetAccessCode() == AccessCode::InputOutput;
}

} // namespace

EventFormField FindEventFormField(const NodeBase& node, std::string_view name) {
    constexpr std::string_view kInput = "set_";
    constexpr std::string_view kOutput = "_changed";
    // The strict size test rejects a bare "set_", which would leave an empty field name. A name
    // that fails here still gets the output test: "set_x_changed" is tried as input to
    // "x_changed", then as output of "set_x".
    if (name.size() > kInput.size() && name.substr(0, kInput.size()) == kInput) {
        const uint16_t index = node.GetFieldIndex(name.substr(kInput.size()));
        if (IsInputOutputField(node, index))
            return {index, AccessCode::InputOnly};
    }
    if (name.size() > kOutput.size() && name.substr(name.size() - kOutput.size()) == kOutput) {
        const uint16_t index = node.GetFieldIndex(name.substr(0, name.size() - kOutput.size()));
        if (IsInputOutputField(node, index))
            return {index, AccessCode::OutputOnly};
    }
    return {kNoFieldIndex, -1};
}

} // namespace core
