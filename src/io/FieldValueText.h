#pragma once

#include <cstdint>
#include <string>

namespace core {

class NodeField;

// The text of field values as the scene writers put them: numbers in the six-digit "%g" form of the
// C locale, integers in decimal, the components of one value separated by one blank.
class FieldValueText {
public:
    // Whether the type code holds numbers (single or list, vectors, colours, rotations, matrices).
    static bool IsNumeric(int typeCode);
    // Elements of a list field; 1 for a single-value field.
    static uint64_t ElementCount(const NodeField& field);
    // Appends the numbers of one element; false, with nothing appended, for a type that holds no
    // numbers or an index past the end.
    static bool AppendElement(const NodeField& field, uint64_t index, std::string& out);
    // The value of a boolean element (SFBool, MFBool).
    static bool GetBool(const NodeField& field, uint64_t index);
    // The text of a string element (SFString, MFString, SFURL, MFURL); empty for other types.
    static const std::string& GetString(const NodeField& field, uint64_t index);

    static void AppendNumber(std::string& out, double value);
    static void AppendInteger(std::string& out, int64_t value);
};

} // namespace core
