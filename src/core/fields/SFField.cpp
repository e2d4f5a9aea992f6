/*
 * Copies and compares single-value fields through their base class, testing the type codes before
 * a value is touched. Node fields are handed to SFGenericNode, the rest to the virtual Assign and
 * ValueEquals.
 */
#include "core/fields/SFField.h"

#include "core/fields/FieldCodes.h"
#include "core/nodefields/SFGenericNode.h"

namespace core {

namespace {

bool IsSingleStringUrlPair(int d, int s) {
    return (d == FieldCode::SFURL && s == FieldCode::SFString) ||
           (d == FieldCode::SFString && s == FieldCode::SFURL);
}

} // namespace

SFField& SFField::SetValue(const SFField& source) {
    const int d = GetType();
    const int s = source.GetType();
    // A mismatched source leaves the field unchanged and sends no event.
    if (d != s && !IsSingleStringUrlPair(d, s))
        return *this;
    // Node fields copy through their own category-checked path.
    if (d == FieldCode::SFNode) {
        auto* target = dynamic_cast<SFGenericNode*>(this);
        auto* from = dynamic_cast<const SFGenericNode*>(&source);
        if (target && from)
            target->CopyValue(*from);
        // Leaves before the SendEvent below, which serves the other types.
        return *this;
    }
    Assign(source, nullptr);
    SendEvent();
    return *this;
}

bool SFField::Equals(const SFField& other) const {
    if (GetType() != other.GetType())
        return false;
    if (GetType() == FieldCode::SFNode) {
        auto* mine = dynamic_cast<const SFGenericNode*>(this);
        auto* theirs = dynamic_cast<const SFGenericNode*>(&other);
        return mine && theirs && mine->Equals(*theirs);
    }
    // Overrides such as the one in SF downcast without a check, so the codes must already match.
    return ValueEquals(other);
}

} // namespace core
