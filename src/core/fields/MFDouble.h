#pragma once

#include "core/fields/MF.h"

namespace core {

// MFDouble: doubles of their own type code, never mixed with MFTime.
class MFDouble final : public MF<double, FieldCode::MFDouble> {
public:
    using MF::MF;
};

} // namespace core
