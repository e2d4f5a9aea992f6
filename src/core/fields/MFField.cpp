/*
 * Copies and compares multiple-value fields whose concrete types are known only by their codes.
 * SetValue takes matching codes or a string/URL pair, has the value copied and sends the event;
 * other pairs leave the field as it was. Equals demands matching codes before it hands over to
 * ValueEquals, whose overrides cast on that basis.
 */
#include "core/fields/MFField.h"

#include "core/fields/FieldCodes.h"
#include "core/fields/MFURL.h"
#include "core/nodefields/MFGenericNode.h"

namespace core {

namespace {

// Accepts 32 to 42 and 44 to 55, leaving out 43, which has no type.
bool IsCopyableCode(int code) {
    return (code >= FieldCode::MFBool && code <= FieldCode::MFNode) ||
           (code >= FieldCode::MFScript && code <= FieldCode::MFMatrix4d);
}

bool IsListStringUrlPair(int d, int s) {
    return (d == FieldCode::MFURL && s == FieldCode::MFString) ||
           (d == FieldCode::MFString && s == FieldCode::MFURL);
}

} // namespace

MFField& MFField::SetValue(const MFField& source) {
    const int d = GetType();
    const int s = source.GetType();
    if (d == s && IsCopyableCode(d)) {
        if (d == FieldCode::MFNode) {
            auto* target = dynamic_cast<MFGenericNode*>(this);
            auto* from = dynamic_cast<const MFGenericNode*>(&source);
            // CopyValue takes over the whole node-list case; no event is sent from here.
            if (target && from)
                target->CopyValue(*from);
            return *this;
        }
        if (d == FieldCode::MFURL) {
            // The entries travel; this field keeps its own base-URL index.
            if (&source != this)
                static_cast<MFURL&>(*this).GetValue() = static_cast<const MFURL&>(source).GetValue();
        } else {
            // Assign does nothing when the source is this field, yet the event below is still
            // sent.
            Assign(source, nullptr);
        }
        SendEvent();
        return *this;
    }
    if (IsListStringUrlPair(d, s)) {
        // For strings into URLs, MFURL::Assign also takes a fresh base-URL index.
        Assign(source, nullptr);
        SendEvent();
    }
    return *this;
}

bool MFField::Equals(const MFField& other) const {
    if (GetType() != other.GetType())
        return false;
    if (GetType() == FieldCode::MFNode) {
        auto* mine = dynamic_cast<const MFGenericNode*>(this);
        auto* theirs = dynamic_cast<const MFGenericNode*>(&other);
        return mine && theirs && mine->Equals(*theirs);
    }
    return ValueEquals(other);
}

} // namespace core
