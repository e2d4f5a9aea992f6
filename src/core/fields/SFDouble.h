#pragma once

#include "core/fields/SF.h"

namespace core {

// SFDouble: a double of its own type code, never mixed with SFTime.
class SFDouble final : public SF<double, FieldCode::SFDouble> {
public:
    using SF::SF;
};

} // namespace core
