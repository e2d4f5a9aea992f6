#pragma once

#include "core/fields/NodeField.h"

#include <cstdint>

namespace core {

// Base of the multiple-value fields.
class MFField : public NodeField {
public:
    bool IsSingleValued() const override { return false; }

    virtual uint64_t GetCount() const = 0;
    virtual bool IsEmpty() const = 0;
    // Removes one element and sends the field's event.
    virtual void Erase(uint64_t index) = 0;
    // Removes every element; sends nothing.
    virtual void Clear() = 0;

    using NodeField::Equals;
    using NodeField::SetValue;
    MFField& SetValue(const MFField& source);
    bool Equals(const MFField& other) const;
};

} // namespace core
