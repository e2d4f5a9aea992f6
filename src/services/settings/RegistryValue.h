#pragma once

#include "services/settings/RegistryValueBase.h"

#include <string>
#include <type_traits>
#include <utility>

namespace core {

template <class T> struct RegistryTypeOf;
template <> struct RegistryTypeOf<bool> : std::integral_constant<int, kRegistryBool> {};
template <> struct RegistryTypeOf<char> : std::integral_constant<int, kRegistryChar> {};
template <> struct RegistryTypeOf<int> : std::integral_constant<int, kRegistryInt> {};
template <> struct RegistryTypeOf<float> : std::integral_constant<int, kRegistryFloat> {};
template <> struct RegistryTypeOf<std::string> : std::integral_constant<int, kRegistryString> {};

template <class T> class RegistryValue : public RegistryValueBase {
public:
    explicit RegistryValue(std::string name) : m_name(std::move(name)) {}
    RegistryValue(std::string name, T value) : m_name(std::move(name)), m_value(std::move(value)) {}

    const std::string& GetName() const override { return m_name; }
    int GetType() const override { return RegistryTypeOf<T>::value; }
    bool Write(std::ostream& out, uint8_t indentation) const override;

    const T& GetValue() const { return m_value; }
    void SetValue(const T& value) {
        if (&value != &m_value)
            m_value = value;
    }

private:
    std::string m_name;
    T m_value{};
};

extern template class RegistryValue<bool>;
extern template class RegistryValue<char>;
extern template class RegistryValue<int>;
extern template class RegistryValue<float>;
extern template class RegistryValue<std::string>;

// A new value of that name holding false, 0, 0.0 or the empty text; null for an unknown type code.
RegistryValueBase* CreateRegistryValue(const std::string& name, int typeCode);

// Copies the stored value into `out` when `value` exists and has T's type; otherwise leaves `out` alone.
template <class T> bool GetRegistryValue(const RegistryValueBase* value, T& out) {
    if (!value || value->GetType() != RegistryTypeOf<T>::value)
        return false;
    out = static_cast<const RegistryValue<T>*>(value)->GetValue();
    return true;
}

// Stores `newValue` when `value` exists and has T's type; a value of another type keeps its type and content.
template <class T> bool SetRegistryValue(RegistryValueBase* value, const T& newValue) {
    if (!value || value->GetType() != RegistryTypeOf<T>::value)
        return false;
    static_cast<RegistryValue<T>*>(value)->SetValue(newValue);
    return true;
}

} // namespace core
