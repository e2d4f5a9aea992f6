#pragma once

#include "core/fields/FieldConversions.h"
#include "core/fields/FieldValueTraits.h"
#include "core/fields/SFField.h"

namespace core {

// A single-value field over one value type. The code parameter separates classes that
// share a value type (SFTime and SFDouble) and never copy values into one another.
template <class T, int Code = FieldCodeOf<T>::value> class SF : public SFField {
public:
    using ValueType = T;
    static constexpr int kTypeCode = Code;

    SF() = default;
    explicit SF(const T& value) : m_value(value) {}
    SF(const SF& other) : SFField(other), m_value(other.m_value) {}
    SF& operator=(const SF& other) {
        m_value = other.m_value;
        return *this;
    }

    // Writes through the reference send no event.
    T& GetValue() { return m_value; }
    const T& GetValue() const { return m_value; }
    // Stores the value and announces it.
    void SetValueAndNotify(const T& value) {
        m_value = value;
        SendEvent();
    }

    void Assign(const NodeField& source, Namespace*) override {
        if (&source == this)
            return;
        if (source.GetType() == Code) {
            m_value = static_cast<const SF&>(source).m_value;
            return;
        }
        if constexpr (Code == FieldCode::SFString)
            CopyUrlToString(source, m_value);
    }
    int GetType() const override { return Code; }
    int GetValueSize() const override { return static_cast<int>(sizeof(T)); }

protected:
    bool ValueEquals(const NodeField& other) const override {
        if constexpr (Code == FieldCode::SFImage)
            return false;
        else
            return FieldValueEquals(m_value, static_cast<const SF&>(other).m_value);
    }

private:
    T m_value{};
};

} // namespace core
