#include "io/x3d/X3DValueText.h"

#include "core/fields/FieldCodes.h"
#include "core/fields/NodeField.h"
#include "core/fields/PixelImage.h"
#include "core/fields/SF.h"
#include "io/FieldValueText.h"
#include "services/text/TextHelpers.h"

#include <cstdio>
#include <string>

namespace core {

namespace {

constexpr const char* kIndentUnit = "  ";

bool IsStringType(int type) {
    return type == FieldCode::SFString || type == FieldCode::SFURL;
}

bool IsStringListType(int type) {
    return type == FieldCode::MFString || type == FieldCode::MFURL;
}

// Lists of single numbers or booleans: four to a line.
bool IsScalarListType(int type) {
    return type == FieldCode::MFBool || type == FieldCode::MFFloat || type == FieldCode::MFTime ||
           type == FieldCode::MFInt32 || type == FieldCode::MFDouble;
}

bool IsMatrixType(int type) {
    return type == FieldCode::SFMatrix3f || type == FieldCode::SFMatrix3d || type == FieldCode::SFMatrix4f ||
           type == FieldCode::SFMatrix4d;
}

void AppendElement(const NodeField& field, uint64_t index, std::string& out) {
    const int type = field.GetType();
    if (type == FieldCode::SFBool || type == FieldCode::MFBool) {
        out += FieldValueText::GetBool(field, index) ? "true" : "false";
        return;
    }
    FieldValueText::AppendElement(field, index, out);
}

void AppendImage(const PixelImage& image, const std::string& indentation, std::string& out) {
    FieldValueText::AppendInteger(out, image.GetWidth());
    out += ' ';
    FieldValueText::AppendInteger(out, image.GetHeight());
    out += ' ';
    FieldValueText::AppendInteger(out, image.GetComponents());
    out += '\n';
    const std::vector<int32_t>& pixels = image.GetPixels();
    const size_t width = image.GetWidth() > 0 ? static_cast<size_t>(image.GetWidth()) : pixels.size();
    const std::string rowIndentation = indentation + kIndentUnit;
    for (size_t row = 0; width > 0 && row < pixels.size(); row += width) {
        out += rowIndentation;
        for (size_t i = row; i < row + width && i < pixels.size(); ++i) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "0x%x ", static_cast<uint32_t>(pixels[i]));
            out += hex;
        }
        out += '\n';
    }
}

} // namespace

std::string X3DValueText::EscapeAttribute(const std::string& text, bool singleQuoted) {
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (static_cast<unsigned char>(c) >= 0x80) {
            // A byte outside a UTF-8 sequence would take the bytes after it, the closing quote
            // included, into a character when read: it goes as the character of its value.
            const size_t length = Utf8SequenceLength(text, at);
            if (length == 0) {
                char reference[8];
                std::snprintf(reference, sizeof reference, "&#x%X;", static_cast<unsigned char>(c));
                out += reference;
                continue;
            }
            out.append(text, at, length);
            at += length - 1;
            continue;
        }
        switch (c) {
        case '\0':
            // XML has no NUL character.
            break;
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\n':
            out += "&#10;";
            break;
        case '\r':
            out += "&#13;";
            break;
        case '\t':
            out += "&#9;";
            break;
        case '\'':
            if (singleQuoted) {
                out += "&apos;";
                break;
            }
            [[fallthrough]];
        default:
            out += c;
        }
    }
    return out;
}

std::string X3DValueText::CData(const std::string& withNul) {
    // XML has no NUL character; a reader would end the section there.
    std::string text = withNul;
    std::erase(text, '\0');
    std::string out = "<![CDATA[";
    size_t start = 0;
    for (size_t end = text.find("]]>"); end != std::string::npos; end = text.find("]]>", start)) {
        // "]]" closes one section, ">" opens the next.
        out.append(text, start, end + 2 - start);
        out += "]]><![CDATA[";
        start = end + 2;
    }
    out.append(text, start, std::string::npos);
    return out + "]]>";
}

std::string X3DValueText::EscapeListElement(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

bool X3DValueText::AppendValue(const NodeField& field, const std::string& indentation, std::string& out) {
    const int type = field.GetType();
    if (IsStringType(type)) {
        out += EscapeAttribute(FieldValueText::GetString(field, 0));
        return true;
    }
    if (type == FieldCode::SFImage) {
        AppendImage(static_cast<const SF<PixelImage>&>(field).GetValue(), indentation, out);
        return true;
    }
    if (type == FieldCode::SFBool || (field.IsSingleValued() && FieldValueText::IsNumeric(type))) {
        AppendElement(field, 0, out);
        if (IsMatrixType(type))
            out += '\n';
        return true;
    }
    if (field.IsSingleValued())
        return false;
    const bool strings = IsStringListType(type);
    const bool scalars = IsScalarListType(type);
    if (!strings && !scalars && !FieldValueText::IsNumeric(type))
        return false;
    const std::string lineBreak = "\n" + indentation + ' ';
    const uint64_t count = FieldValueText::ElementCount(field);
    for (uint64_t i = 0; i < count; ++i) {
        if (strings) {
            out += "&quot;";
            out += EscapeAttribute(EscapeListElement(FieldValueText::GetString(field, i)));
            out += "&quot;";
            out += lineBreak;
        } else if (scalars) {
            AppendElement(field, i, out);
            out += ' ';
            if ((i + 1) % 4 == 0)
                out += lineBreak;
        } else {
            AppendElement(field, i, out);
            out += lineBreak;
        }
    }
    return true;
}

} // namespace core
