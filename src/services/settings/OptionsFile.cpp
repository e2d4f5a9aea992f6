#include "services/settings/OptionsFile.h"

#include "services/Registry.h"
#include "services/settings/Key.h"
#include "services/settings/RegistryValue.h"
#include "services/text/TextHelpers.h"

#include <tinyxml.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <ostream>

namespace core {

namespace {

// Number parsing must not follow the user's locale (GTK switches it to the environment's).
locale_t ClassicLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// Reads like atoi: leading blanks, an optional sign, digits; saturates instead of overflowing.
int ReadIntLikeAtoi(const char* text) {
    errno = 0;
    const long value = strtol_l(text, nullptr, 10, ClassicLocale());
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

// Reads like atof and narrows to float; values beyond float's range become infinities.
float ReadFloatLikeAtof(const char* text) {
    const double value = strtod_l(text, nullptr, ClassicLocale());
    if (std::isnan(value))
        return std::numeric_limits<float>::quiet_NaN();
    if (value > std::numeric_limits<float>::max())
        return std::numeric_limits<float>::infinity();
    if (value < -std::numeric_limits<float>::max())
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

template <class T> void MergeValue(Key& key, const char* name, const T& value) {
    if (!name)
        return;
    SetRegistryValue<T>(key.GetOrCreateValue(name, RegistryTypeOf<T>::value), value);
}

void ReadBools(const TiXmlElement& element, Key& key) {
    for (const TiXmlElement* entry = element.FirstChildElement("Bool"); entry;
         entry = entry->NextSiblingElement("Bool")) {
        const char* text = entry->Attribute("value");
        bool value = false;
        if (text && ParseBool(text, value))
            MergeValue(key, entry->Attribute("name"), value);
    }
}

void ReadChars(const TiXmlElement& element, Key& key) {
    for (const TiXmlElement* entry = element.FirstChildElement("Char"); entry;
         entry = entry->NextSiblingElement("Char")) {
        const char* text = entry->Attribute("value");
        if (text && *text)
            MergeValue(key, entry->Attribute("name"), text[0]);
    }
}

void ReadInts(const TiXmlElement& element, Key& key) {
    for (const TiXmlElement* entry = element.FirstChildElement("Int"); entry;
         entry = entry->NextSiblingElement("Int")) {
        const char* text = entry->Attribute("value");
        if (text && *text)
            MergeValue(key, entry->Attribute("name"), ReadIntLikeAtoi(text));
    }
}

void ReadFloats(const TiXmlElement& element, Key& key) {
    for (const TiXmlElement* entry = element.FirstChildElement("Float"); entry;
         entry = entry->NextSiblingElement("Float")) {
        const char* text = entry->Attribute("value");
        if (text && *text)
            MergeValue(key, entry->Attribute("name"), ReadFloatLikeAtof(text));
    }
}

void ReadStrings(const TiXmlElement& element, Key& key) {
    for (const TiXmlElement* entry = element.FirstChildElement("String"); entry;
         entry = entry->NextSiblingElement("String")) {
        const char* text = entry->Attribute("value");
        if (text)
            MergeValue(key, entry->Attribute("name"), std::string(text));
    }
}

void ReadKeys(const TiXmlElement& element, Key& key) {
    for (const TiXmlElement* child = element.FirstChildElement("Key"); child;
         child = child->NextSiblingElement("Key")) {
        // A Key element without a name has nowhere to go; its content is skipped.
        const char* name = child->Attribute("name");
        if (!name)
            continue;
        Key* target = key.FindKey(name);
        if (!target)
            target = key.AddChildKey(name);
        ReadOptionsKey(*child, *target);
    }
}

} // namespace

std::string EscapeXml(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out.push_back(c);
        }
    }
    return out;
}

bool ParseBool(const std::string& text, bool& out) {
    if (CompareNoCase(text, "true") == 0) {
        out = true;
        return true;
    }
    if (CompareNoCase(text, "false") == 0) {
        out = false;
        return true;
    }
    return false;
}

bool ReadOptionsFile(const std::string& path, Registry& registry) {
    TiXmlDocument document;
    if (!document.LoadFile(path.c_str()) || document.Error()) {
        registry.LogWarning("Error parsing config file. File: " + path +
                            ", errormessage: " + document.ErrorDesc());
        return false;
    }
    const TiXmlElement* root = document.FirstChildElement("Kelvra");
    if (!root)
        return true;
    Key* config = registry.FindKey("config");
    if (!config)
        config = registry.AddKey("config");
    ReadOptionsKey(*root, *config);
    return true;
}

void ReadOptionsKey(const TiXmlElement& element, Key& key) {
    ReadBools(element, key);
    ReadChars(element, key);
    ReadInts(element, key);
    ReadFloats(element, key);
    ReadStrings(element, key);
    ReadKeys(element, key);
}

void WriteOptionsText(std::ostream& out, const Key* config) {
    out << "<?xml version=\"1.0\" standalone=\"yes\" ?>" << kOptionsLineEnd;
    out << "<!-- The Kelvra options file -->" << kOptionsLineEnd;
    out << "<Kelvra>" << kOptionsLineEnd;
    if (config) {
        for (size_t i = 0; i < config->GetValueCount(); ++i)
            config->GetValue(i)->Write(out, 2);
        for (size_t i = 0; i < config->GetChildCount(); ++i)
            config->GetChild(i)->Write(out, 2);
    }
    out << "</Kelvra>" << kOptionsLineEnd;
}

} // namespace core
