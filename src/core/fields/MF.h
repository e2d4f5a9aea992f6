/*
 * Implements multiple-value fields as a template over a vector, with a separate packed form for
 * bool. Assign, operator=, PushBack and Clear change the values silently, while Append, Erase and
 * SetValueAndNotify also send the event; MFField::SetValue relies on Assign being silent and sends
 * the event itself. The Code parameter decides at compile time how a field converts and compares,
 * so two fields over the same value type remain distinct types if their codes differ. MFString,
 * MFURL and MFDouble build on the template.
 */
#pragma once

#include "core/fields/FieldConversions.h"
#include "core/fields/FieldValueTraits.h"
#include "core/fields/MFField.h"
#include "core/fields/PackedBoolArray.h"

#include <cstddef>
#include <vector>

namespace core {

// A multiple-value field over one value type, stored contiguously. References into the
// array are invalid after any append, erase, clear or whole-value copy.
template <class T, int Code = FieldCodeOf<T>::value + FieldCode::MultipleOffset> class MF : public MFField {
public:
    using ValueType = T;
    static constexpr int kTypeCode = Code;

    MF() = default;
    explicit MF(const std::vector<T>& values) : m_values(values) {}
    MF(const MF& other) : MFField(other), m_values(other.m_values) {}
    // Routes stay with each field object, so only the values are copied and no event goes out.
    MF& operator=(const MF& other) {
        if (this != &other)
            m_values = other.m_values;
        return *this;
    }

    // Writes through the reference send no event.
    std::vector<T>& GetValue() { return m_values; }
    const std::vector<T>& GetValue() const { return m_values; }

    // Appends a copy and sends the field's event.
    void Append(const T& value) {
        PushBack(value);
        SendEvent();
    }
    // Appends a copy without an event.
    void PushBack(const T& value) {
        Reserve(m_values.size() + 1);
        m_values.push_back(value);
    }
    // Replaces every element and announces the new value.
    void SetValueAndNotify(const std::vector<T>& values) {
        // Passing the field's own array, for instance after editing it through GetValue, skips the
        // copy and just sends the event.
        if (&values != &m_values)
            m_values = values;
        SendEvent();
    }

    uint64_t GetCount() const override { return m_values.size(); }
    bool IsEmpty() const override { return m_values.empty(); }
    void Erase(uint64_t index) override {
        // An index past the end changes nothing and sends nothing.
        if (index >= m_values.size())
            return;
        m_values.erase(m_values.begin() + static_cast<std::ptrdiff_t>(index));
        SendEvent();
    }
    void Clear() override { m_values.clear(); }

    void Assign(const NodeField& source, Namespace*) override {
        if (&source == this)
            return;
        if (source.GetType() == Code) {
            m_values = static_cast<const MF&>(source).m_values;
            return;
        }
        // Discarded at compile time for other codes, where m_values is not a vector of strings and
        // the call would not compile.
        if constexpr (Code == FieldCode::MFString)
            CopyUrlsToStrings(source, m_values);
    }
    int GetType() const override { return Code; }
    // Counts the element objects alone: three 4-byte floats give 12, and text that a string keeps
    // outside its object is not included.
    int GetValueSize() const override { return static_cast<int>(m_values.size() * sizeof(T)); }

protected:
    bool ValueEquals(const NodeField& other) const override {
        // The cast depends on Equals having found matching type codes first.
        const std::vector<T>& theirs = static_cast<const MF&>(other).m_values;
        // Lists of strings or URLs are equal only if both are empty, so lists with identical
        // entries compare as different. Image lists are never equal, not even empty ones.
        if constexpr (Code == FieldCode::MFString || Code == FieldCode::MFURL)
            return m_values.empty() && theirs.empty();
        else if constexpr (Code == FieldCode::MFImage)
            return false;
        else {
            if (m_values.size() != theirs.size())
                return false;
            for (size_t i = 0; i < m_values.size(); ++i)
                if (!FieldElementEquals(m_values[i], theirs[i]))
                    return false;
            return true;
        }
    }

    // Growth by half the capacity keeps appends amortised without doubling memory.
    void Reserve(size_t needed) {
        const size_t capacity = m_values.capacity();
        if (needed <= capacity)
            return;
        // From capacity 8, a need of 9 gives 12. From capacity 1, a need of 2 gives 1 + 0 = 1, too
        // small, so the need itself is reserved.
        const size_t grown = capacity + capacity / 2;
        m_values.reserve(grown > needed ? grown : needed);
    }

    std::vector<T> m_values;
};

// MFBool keeps its values packed; values are read and written by index.
template <> class MF<bool, FieldCode::MFBool> : public MFField {
public:
    using ValueType = bool;
    static constexpr int kTypeCode = FieldCode::MFBool;

    MF() = default;
    explicit MF(const std::vector<bool>& values) {
        for (bool v : values)
            m_values.PushBack(v);
    }
    MF(const MF& other) : MFField(other), m_values(other.m_values) {}
    MF& operator=(const MF& other) {
        if (this != &other)
            m_values = other.m_values;
        return *this;
    }

    PackedBoolArray& GetValue() { return m_values; }
    const PackedBoolArray& GetValue() const { return m_values; }
    bool Get(uint64_t index) const { return m_values.Get(index); }
    // Sends no event; a caller that wants the routes told has to call SendEvent.
    void Set(uint64_t index, bool value) { m_values.Set(index, value); }

    void Append(bool value) {
        m_values.PushBack(value);
        SendEvent();
    }
    void PushBack(bool value) { m_values.PushBack(value); }

    uint64_t GetCount() const override { return m_values.size(); }
    bool IsEmpty() const override { return m_values.empty(); }
    void Erase(uint64_t index) override {
        if (index >= m_values.size())
            return;
        m_values.Erase(index);
        SendEvent();
    }
    void Clear() override { m_values.Clear(); }

    void Assign(const NodeField& source, Namespace*) override {
        if (&source != this && source.GetType() == kTypeCode)
            m_values = static_cast<const MF&>(source).m_values;
    }
    int GetType() const override { return kTypeCode; }
    int GetValueSize() const override { return static_cast<int>(m_values.size()); }

protected:
    bool ValueEquals(const NodeField& other) const override {
        return m_values == static_cast<const MF&>(other).m_values;
    }

private:
    PackedBoolArray m_values;
};

} // namespace core
