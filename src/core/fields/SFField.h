#pragma once

#include "core/fields/NodeField.h"

namespace core {

// Base of the single-value fields.
class SFField : public NodeField {
public:
    bool IsSingleValued() const override { return true; }

    using NodeField::Equals;
    using NodeField::SetValue;
    SFField& SetValue(const SFField& source);
    bool Equals(const SFField& other) const;
};

} // namespace core
