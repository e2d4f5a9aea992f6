#include "services/settings/RegistryValue.h"

#include "services/settings/OptionsFile.h"

#include <ostream>
#include <sstream>

namespace core {

namespace {

const char* ElementName(int typeCode) {
    switch (typeCode) {
    case kRegistryBool:
        return "Bool";
    case kRegistryChar:
        return "Char";
    case kRegistryInt:
        return "Int";
    case kRegistryFloat:
        return "Float";
    default:
        return "String";
    }
}

std::string ValueText(bool value) {
    return value ? "true" : "false";
}
std::string ValueText(char value) {
    return std::string(1, value);
}
std::string ValueText(int value) {
    return std::to_string(value);
}
std::string ValueText(const std::string& value) {
    return value;
}

std::string ValueText(float value) {
    // The default stream format: six significant digits, exponent form outside 1e-4..1e6.
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << value;
    return text.str();
}

} // namespace

template <class T> bool RegistryValue<T>::Write(std::ostream& out, uint8_t indentation) const {
    out << std::string(indentation, ' ') << '<' << ElementName(GetType()) << " name=\"" << EscapeXml(m_name)
        << "\" value=\"" << EscapeXml(ValueText(m_value)) << "\" />" << kOptionsLineEnd;
    return true;
}

template class RegistryValue<bool>;
template class RegistryValue<char>;
template class RegistryValue<int>;
template class RegistryValue<float>;
template class RegistryValue<std::string>;

RegistryValueBase* CreateRegistryValue(const std::string& name, int typeCode) {
    switch (typeCode) {
    case kRegistryBool:
        return new RegistryValue<bool>(name);
    case kRegistryChar:
        return new RegistryValue<char>(name);
    case kRegistryInt:
        return new RegistryValue<int>(name);
    case kRegistryFloat:
        return new RegistryValue<float>(name);
    case kRegistryString:
        return new RegistryValue<std::string>(name);
    default:
        return nullptr;
    }
}

} // namespace core
