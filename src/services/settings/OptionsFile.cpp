#include "services/settings/OptionsFile.h"

#include "services/Registry.h"
#include "services/settings/Key.h"
#include "services/settings/RegistryValue.h"
#include "services/text/TextHelpers.h"
#include "services/text/XmlText.h"
#include "services/util/RegularFile.h"

#include <tinyxml.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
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

// The entries left out for lying deeper than Key::kMaxDepth, said once for the whole file.
struct DeepEntries {
    size_t count = 0;
    std::string first;

    void Add(const char* name) {
        if (count++ == 0)
            first = std::string(name).substr(0, kShownLength) + (std::strlen(name) > kShownLength ? "..." : "");
    }
    static constexpr size_t kShownLength = 80;
};

template <class T> void MergeValue(Key& key, const char* name, const T& value, DeepEntries& deep) {
    if (!name)
        return;
    // The types read are all known: only a path too deep gives no value.
    if (RegistryValueBase* target = key.GetOrCreateValue(name, RegistryTypeOf<T>::value))
        SetRegistryValue<T>(target, value);
    else
        deep.Add(name);
}

void ReadBools(const TiXmlElement& element, Key& key, DeepEntries& deep) {
    for (const TiXmlElement* entry = element.FirstChildElement("Bool"); entry;
         entry = entry->NextSiblingElement("Bool")) {
        const char* text = entry->Attribute("value");
        bool value = false;
        if (text && ParseBool(text, value))
            MergeValue(key, entry->Attribute("name"), value, deep);
    }
}

void ReadChars(const TiXmlElement& element, Key& key, DeepEntries& deep) {
    for (const TiXmlElement* entry = element.FirstChildElement("Char"); entry;
         entry = entry->NextSiblingElement("Char")) {
        const char* text = entry->Attribute("value");
        if (text && *text)
            MergeValue(key, entry->Attribute("name"), text[0], deep);
    }
}

void ReadInts(const TiXmlElement& element, Key& key, DeepEntries& deep) {
    for (const TiXmlElement* entry = element.FirstChildElement("Int"); entry;
         entry = entry->NextSiblingElement("Int")) {
        const char* text = entry->Attribute("value");
        if (text && *text)
            MergeValue(key, entry->Attribute("name"), ReadIntLikeAtoi(text), deep);
    }
}

void ReadFloats(const TiXmlElement& element, Key& key, DeepEntries& deep) {
    for (const TiXmlElement* entry = element.FirstChildElement("Float"); entry;
         entry = entry->NextSiblingElement("Float")) {
        const char* text = entry->Attribute("value");
        if (text && *text)
            MergeValue(key, entry->Attribute("name"), ReadFloatLikeAtof(text), deep);
    }
}

void ReadStrings(const TiXmlElement& element, Key& key, DeepEntries& deep) {
    for (const TiXmlElement* entry = element.FirstChildElement("String"); entry;
         entry = entry->NextSiblingElement("String")) {
        const char* text = entry->Attribute("value");
        if (text)
            MergeValue(key, entry->Attribute("name"), std::string(text), deep);
    }
}

void ReadKeyElement(const TiXmlElement& element, Key& key, DeepEntries& deep);

void ReadKeys(const TiXmlElement& element, Key& key, DeepEntries& deep) {
    for (const TiXmlElement* child = element.FirstChildElement("Key"); child;
         child = child->NextSiblingElement("Key")) {
        // A Key element without a name has nowhere to go; its content is skipped.
        const char* name = child->Attribute("name");
        if (!name)
            continue;
        Key* target = key.FindKey(name);
        if (!target)
            target = key.AddChildKey(name);
        if (!target) {
            deep.Add(name);
            continue;
        }
        ReadKeyElement(*child, *target, deep);
    }
}

void ReadKeyElement(const TiXmlElement& element, Key& key, DeepEntries& deep) {
    ReadBools(element, key, deep);
    ReadChars(element, key, deep);
    ReadInts(element, key, deep);
    ReadFloats(element, key, deep);
    ReadStrings(element, key, deep);
    ReadKeys(element, key, deep);
}

// The file's text as TinyXML's own file reading gives it to its parser: line ends made single '\n's.
std::string WithNewlines(const std::string& text) {
    std::string out;
    out.reserve(text.size() + XmlText::kParserPadding);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            out.push_back(text[i]);
            continue;
        }
        out.push_back('\n');
        if (i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
    }
    return out;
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
    const auto refuse = [&](const std::string& why) {
        registry.LogWarning("Error parsing config file. File: " + path + ", errormessage: " + why);
        return false;
    };
    std::string text;
    const RegularFile::Status status = RegularFile::Read(path, kMaxOptionsFileBytes, text);
    if (status == RegularFile::Status::Missing || status == RegularFile::Status::Failed)
        return refuse("Failed to open file");
    if (status != RegularFile::Status::Read)
        return refuse(RegularFile::Refusal(status, path, kMaxOptionsFileBytes));
    // The parser recurses once a level, and so do the key walks below.
    if (XmlText::NestingDepth(text) > XmlText::kMaxDepth)
        return refuse("elements nested more than " + std::to_string(XmlText::kMaxDepth) + " levels deep");
    text = WithNewlines(text);
    XmlText::PadForParser(text);
    TiXmlDocument document;
    document.Parse(text.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
    if (document.Error())
        return refuse(document.ErrorDesc());
    const TiXmlElement* root = document.FirstChildElement("Kelvra");
    if (!root)
        return true;
    Key* config = registry.FindKey("config");
    if (!config)
        config = registry.AddKey("config");
    DeepEntries deep;
    ReadKeyElement(*root, *config, deep);
    if (deep.count != 0)
        registry.LogWarning("Config file " + path + ": " +
                            (deep.count == 1 ? std::string("1 entry lies") : std::to_string(deep.count) + " entries lie") +
                            " more than " + std::to_string(Key::kMaxDepth) + " keys deep, not read (the first: '" +
                            deep.first + "')");
    return true;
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
