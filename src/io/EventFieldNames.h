#pragma once

#include <cstdint>
#include <string_view>

namespace core {

class NodeBase;

// An inputOutput field named in an IS statement by its input form "set_x" or output form
// "x_changed", as a ROUTE may name it: the field's index and the access the form stands for.
struct EventFormField {
    uint16_t index;
    int access;
};

// The field a set_ or _changed form names on the node; index kNoFieldIndex when the name is neither
// form of an inputOutput field.
EventFormField FindEventFormField(const NodeBase& node, std::string_view name);

} // namespace core
