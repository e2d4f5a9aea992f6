#pragma once

#include "core/fields/NodeField.h"

namespace core {

// The value an input handler was given, as the field class F, or null when the field is missing or of
// another type code (a handler then leaves its own field alone).
template <class F> const F* IncomingValue(const NodeField* value) {
    if (!value || value->GetType() != F::kTypeCode)
        return nullptr;
    return static_cast<const F*>(value);
}

} // namespace core
