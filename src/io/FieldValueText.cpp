/*
 * Appends field values to a string as scene text. AppendElement uses the field's type code to pick
 * a function from a table; that function casts the field to its concrete class and hands the value
 * to AppendValue, which writes the components through AppendNumber or AppendInteger. Booleans and
 * strings are fetched by GetBool and GetString instead, which leaves their spelling and quoting to
 * the caller. Nothing here clears the output string, so a caller can build a longer text in it
 * piece by piece.
 */
#include "io/FieldValueText.h"

#include "core/fields/FieldCodes.h"
#include "core/fields/MF.h"
#include "core/fields/SF.h"
#include "core/fields/SFURL.h"
#include "core/fields/UrlEntry.h"
#include "core/math/Color3.h"
#include "core/math/Color4.h"
#include "core/math/Matrix3.h"
#include "core/math/Matrix4.h"
#include "core/math/Rotation4.h"
#include "core/math/Vec2.h"
#include "core/math/Vec3.h"
#include "core/math/Vec4.h"

#include <charconv>
#include <cmath>

namespace core {

namespace {

// Tells AppendValue how many numbers a value has and how to get each one. This general case takes
// the value itself as the one number, so a type with several components needs a specialization
// below.
template <class T> struct Components {
    static constexpr int count = 1;
    static T Get(const T& value, int) { return value; }
};
// Reads through the value's own operator[], so a matrix is written in the order its flat index
// runs, 0 to 8 or 0 to 15.
template <class T, int N> struct IndexedComponents {
    static constexpr int count = N;
    template <class V> static auto Get(const V& value, int i) { return value[i]; }
};
template <class T> struct Components<Vec2<T>> : IndexedComponents<T, 2> {};
template <class T> struct Components<Vec3<T>> : IndexedComponents<T, 3> {};
template <class T> struct Components<Vec4<T>> : IndexedComponents<T, 4> {};
template <class T> struct Components<Color3<T>> : IndexedComponents<T, 3> {};
template <class T> struct Components<Color4<T>> : IndexedComponents<T, 4> {};
template <class T> struct Components<Rotation4<T>> : IndexedComponents<T, 4> {};
template <class T> struct Components<Matrix3<T>> : IndexedComponents<T, 9> {};
template <class T> struct Components<Matrix4<T>> : IndexedComponents<T, 16> {};

// A Vec3 of 1, 0.5 and -2 gives "1 0.5 -2" with no blank before or after, so the caller puts its
// own separator between elements.
template <class V> void AppendValue(std::string& out, const V& value) {
    using Traits = Components<V>;
    for (int i = 0; i < Traits::count; ++i) {
        if (i > 0)
            out += ' ';
        const auto component = Traits::Get(value, i);
        // Chosen at compile time. An int keeps all its digits; through AppendNumber 1234567 would
        // become 1.23457e+06.
        if constexpr (std::is_integral_v<decltype(component)>)
            FieldValueText::AppendInteger(out, component);
        else
            FieldValueText::AppendNumber(out, static_cast<double>(component));
    }
}

// The cast is unchecked, so it is right only when the function is reached through the table slot
// of the field's own type code.
template <class V, int Code> bool AppendSingle(const NodeField& field, uint64_t index, std::string& out) {
    if (index != 0)
        return false;
    AppendValue(out, static_cast<const SF<V, Code>&>(field).GetValue());
    return true;
}

template <class V, int Code>
bool AppendListElement(const NodeField& field, uint64_t index, std::string& out) {
    const std::vector<V>& values = static_cast<const MF<V, Code>&>(field).GetValue();
    // Refused before anything is appended, so the output stays as it was.
    if (index >= values.size())
        return false;
    AppendValue(out, values[index]);
    return true;
}

using Appender = bool (*)(const NodeField&, uint64_t, std::string&);

// Indexed by type code; null where the type holds no numbers.
const Appender* AppenderTable() {
    // The position is the type code, and a list type sits 32 places after its single type: SFFloat
    // is 1 and MFFloat is 33.
    static const Appender table[] = {
        nullptr,                                               // SFBool
        AppendSingle<float, FieldCode::SFFloat>,               // 1
        AppendSingle<double, FieldCode::SFTime>,               // 2
        AppendSingle<int, FieldCode::SFInt32>,                 // 3
        nullptr,                                               // SFString
        AppendSingle<Vec3<float>, FieldCode::SFVec3f>,         // 5
        AppendSingle<Vec2<float>, FieldCode::SFVec2f>,         // 6
        AppendSingle<Color3<float>, FieldCode::SFColor>,       // 7
        AppendSingle<Rotation4<float>, FieldCode::SFRotation>, // 8
        nullptr,                                               // SFImage
        nullptr,                                               // SFNode
        nullptr,                                               // 11
        nullptr,                                               // SFScript
        nullptr,                                               // SFURL
        AppendSingle<Vec4<float>, FieldCode::SFVec4f>,         // 14
        AppendSingle<Color4<float>, FieldCode::SFColorRGBA>,   // 15
        AppendSingle<Matrix3<float>, FieldCode::SFMatrix3f>,   // 16
        AppendSingle<Matrix4<float>, FieldCode::SFMatrix4f>,   // 17
        AppendSingle<double, FieldCode::SFDouble>,             // 18
        AppendSingle<Vec2<double>, FieldCode::SFVec2d>,        // 19
        AppendSingle<Vec3<double>, FieldCode::SFVec3d>,        // 20
        AppendSingle<Vec4<double>, FieldCode::SFVec4d>,        // 21
        AppendSingle<Matrix3<double>, FieldCode::SFMatrix3d>,  // 22
        AppendSingle<Matrix4<double>, FieldCode::SFMatrix4d>,  // 23
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,                                                    // 24-31
        nullptr,                                                    // MFBool
        AppendListElement<float, FieldCode::MFFloat>,               // 33
        AppendListElement<double, FieldCode::MFTime>,               // 34
        AppendListElement<int, FieldCode::MFInt32>,                 // 35
        nullptr,                                                    // MFString
        AppendListElement<Vec3<float>, FieldCode::MFVec3f>,         // 37
        AppendListElement<Vec2<float>, FieldCode::MFVec2f>,         // 38
        AppendListElement<Color3<float>, FieldCode::MFColor>,       // 39
        AppendListElement<Rotation4<float>, FieldCode::MFRotation>, // 40
        nullptr,                                                    // MFImage
        nullptr,                                                    // MFNode
        nullptr,                                                    // 43
        nullptr,                                                    // MFScript
        nullptr,                                                    // MFURL
        AppendListElement<Vec4<float>, FieldCode::MFVec4f>,         // 46
        AppendListElement<Color4<float>, FieldCode::MFColorRGBA>,   // 47
        AppendListElement<Matrix3<float>, FieldCode::MFMatrix3f>,   // 48
        AppendListElement<Matrix4<float>, FieldCode::MFMatrix4f>,   // 49
        AppendListElement<double, FieldCode::MFDouble>,             // 50
        AppendListElement<Vec2<double>, FieldCode::MFVec2d>,        // 51
        AppendListElement<Vec3<double>, FieldCode::MFVec3d>,        // 52
        AppendListElement<Vec4<double>, FieldCode::MFVec4d>,        // 53
        AppendListElement<Matrix3<double>, FieldCode::MFMatrix3d>,  // 54
        AppendListElement<Matrix4<double>, FieldCode::MFMatrix4d>,  // 55
    };
    // Checks only the length, 56 entries for codes 0 to 55. Two swapped entries would pass and
    // make an appender cast a field to the wrong class.
    static_assert(sizeof(table) / sizeof(table[0]) == FieldCode::MFMatrix4d + 1);
    return table;
}

// A code outside the table is treated like a type without numbers, so IsNumeric and AppendElement
// need no range check of their own.
Appender AppenderFor(int typeCode) {
    if (typeCode < 0 || typeCode > FieldCode::MFMatrix4d)
        return nullptr;
    return AppenderTable()[typeCode];
}

} // namespace

bool FieldValueText::IsNumeric(int typeCode) {
    return AppenderFor(typeCode) != nullptr;
}

uint64_t FieldValueText::ElementCount(const NodeField& field) {
    if (field.IsSingleValued())
        return 1;
    // Whatever is not single-valued is taken to be an MFField; the cast does not check it.
    return static_cast<const MFField&>(field).GetCount();
}

bool FieldValueText::AppendElement(const NodeField& field, uint64_t index, std::string& out) {
    const Appender append = AppenderFor(field.GetType());
    return append && append(field, index, out);
}

// The index matters only for MFBool. Past the end the answer is false, the same as for a stored
// false, so a caller that must tell them apart compares with ElementCount first.
bool FieldValueText::GetBool(const NodeField& field, uint64_t index) {
    if (field.GetType() == FieldCode::SFBool)
        return static_cast<const SF<bool>&>(field).GetValue();
    if (field.GetType() == FieldCode::MFBool) {
        const auto& list = static_cast<const MF<bool, FieldCode::MFBool>&>(field);
        return index < list.GetCount() && list.Get(index);
    }
    return false;
}

// Returns a reference, so the text has to be used or copied before the field changes or goes away.
// The empty string is static to keep the fallback reference valid after the return. The index is
// ignored for SFString and SFURL.
const std::string& FieldValueText::GetString(const NodeField& field, uint64_t index) {
    static const std::string empty;
    switch (field.GetType()) {
    case FieldCode::SFString:
        return static_cast<const SF<std::string>&>(field).GetValue();
    case FieldCode::SFURL:
        return static_cast<const SFURL&>(field).GetValue().url;
    case FieldCode::MFString: {
        const auto& values = static_cast<const MF<std::string>&>(field).GetValue();
        return index < values.size() ? values[index] : empty;
    }
    case FieldCode::MFURL: {
        const auto& values = static_cast<const MF<UrlEntry>&>(field).GetValue();
        return index < values.size() ? values[index].url : empty;
    }
    default:
        return empty;
    }
}

void FieldValueText::AppendNumber(std::string& out, double value) {
    // Scene text has no word for infinity or NaN: an overflowing power of ten reads back as infinite in
    // either precision, and NaN is written as the 0 that unreadable number text reads as.
    if (std::isnan(value)) {
        out += '0';
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-1e999" : "1e999";
        return;
    }
    // to_chars in the general form with six digits is "%g" without the process locale's decimal mark.
    char buffer[32];
    // Six significant digits hide the noise of widening a float: 0.1f arrives as about 0.100000001
    // and is written as 0.1. Very small values take an exponent, as in 1e-05. Even a long result
    // such as -1.23457e-308 has 13 characters, so the buffer suffices and the error code is not
    // tested.
    const std::to_chars_result result =
        std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::general, 6);
    // to_chars writes no terminating zero, so result.ptr is what marks the end of the text.
    out.append(buffer, result.ptr);
}

void FieldValueText::AppendInteger(std::string& out, int64_t value) {
    // The longest int64_t, -9223372036854775808, takes 20 characters.
    char buffer[24];
    const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    out.append(buffer, result.ptr);
}

} // namespace core
