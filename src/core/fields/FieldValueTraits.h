/*
 * Ties C++ value types to field type codes and defines how their values are compared. FieldCodeOf
 * gives the MF template its default code at compile time. Comparison has two layers:
 * FieldValueEquals for a whole value, and FieldElementEquals for an element of a multiple-value
 * field, which falls back on the first except for matrices. MF calls the element form on pairs of
 * elements once the counts agree.
 */
#pragma once

#include "core/fields/FieldCodes.h"

#include <cstddef>
#include <string>

namespace core {

// Forward declarations suffice for the specialisations below, which only name these types; code
// that compares or stores values needs the full definitions.
template <typename T> class Vec2;
template <typename T> class Vec3;
template <typename T> class Vec4;
template <typename T> class Color3;
template <typename T> class Color4;
template <typename T> class Rotation4;
template <typename T> class Matrix3;
template <typename T> class Matrix4;
template <class T> class SPtr;
class OScriptBase;
class PixelImage;
struct UrlEntry;

// The single-value type code of each value type; the multiple-value code is 32 more.
template <class T> struct FieldCodeOf;
// The primary template has no definition, so a value type without a specialisation fails to
// compile wherever its code is looked up.
template <> struct FieldCodeOf<bool> { static constexpr int value = FieldCode::SFBool; };
template <> struct FieldCodeOf<float> { static constexpr int value = FieldCode::SFFloat; };
// A type can have one code only, and double stands for time; MFDouble therefore passes its code to
// MF itself, which gives 50 instead of 2 + 32 = 34.
template <> struct FieldCodeOf<double> { static constexpr int value = FieldCode::SFTime; };
template <> struct FieldCodeOf<int> { static constexpr int value = FieldCode::SFInt32; };
template <> struct FieldCodeOf<std::string> { static constexpr int value = FieldCode::SFString; };
template <> struct FieldCodeOf<Vec3<float>> { static constexpr int value = FieldCode::SFVec3f; };
template <> struct FieldCodeOf<Vec2<float>> { static constexpr int value = FieldCode::SFVec2f; };
template <> struct FieldCodeOf<Color3<float>> { static constexpr int value = FieldCode::SFColor; };
template <> struct FieldCodeOf<Rotation4<float>> { static constexpr int value = FieldCode::SFRotation; };
template <> struct FieldCodeOf<PixelImage> { static constexpr int value = FieldCode::SFImage; };
template <> struct FieldCodeOf<SPtr<OScriptBase>> { static constexpr int value = FieldCode::SFScript; };
template <> struct FieldCodeOf<UrlEntry> { static constexpr int value = FieldCode::SFURL; };
template <> struct FieldCodeOf<Vec4<float>> { static constexpr int value = FieldCode::SFVec4f; };
template <> struct FieldCodeOf<Color4<float>> { static constexpr int value = FieldCode::SFColorRGBA; };
template <> struct FieldCodeOf<Matrix3<float>> { static constexpr int value = FieldCode::SFMatrix3f; };
template <> struct FieldCodeOf<Matrix4<float>> { static constexpr int value = FieldCode::SFMatrix4f; };
template <> struct FieldCodeOf<Vec2<double>> { static constexpr int value = FieldCode::SFVec2d; };
template <> struct FieldCodeOf<Vec3<double>> { static constexpr int value = FieldCode::SFVec3d; };
template <> struct FieldCodeOf<Vec4<double>> { static constexpr int value = FieldCode::SFVec4d; };
template <> struct FieldCodeOf<Matrix3<double>> { static constexpr int value = FieldCode::SFMatrix3d; };
template <> struct FieldCodeOf<Matrix4<double>> { static constexpr int value = FieldCode::SFMatrix4d; };

// Value equality as fields compare values: ordinary number equality (a NaN equals
// nothing), matrices marked identity on both sides equal without their elements.
template <class T> bool FieldValueEquals(const T& a, const T& b) {
    return a == b;
}

template <class M, size_t N> bool FieldMatrixEquals(const M& a, const M& b) {
    // Equal nonzero kinds settle the answer without reading elements. Two zero kinds, or two
    // different kinds, go on to the element loop, so a marked matrix can still equal an unmarked
    // one with the same numbers.
    if (a.kind == b.kind && a.kind != 0)
        return true;
    for (size_t i = 0; i < N; ++i)
        if (!(a.e[i] == b.e[i]))
            return false;
    return true;
}
template <class T> bool FieldValueEquals(const Matrix3<T>& a, const Matrix3<T>& b) {
    return FieldMatrixEquals<Matrix3<T>, 9>(a, b);
}
template <class T> bool FieldValueEquals(const Matrix4<T>& a, const Matrix4<T>& b) {
    return FieldMatrixEquals<Matrix4<T>, 16>(a, b);
}

// Matrices inside multiple-value fields compare by their elements alone.
template <class T> bool FieldElementEquals(const T& a, const T& b) {
    return FieldValueEquals(a, b);
}
// The kind is not read here: two matrices of the same nonzero kind with one differing element are
// unequal in a list, though FieldValueEquals calls them equal.
template <class T> bool FieldElementEquals(const Matrix3<T>& a, const Matrix3<T>& b) {
    for (size_t i = 0; i < 9; ++i)
        if (!(a.e[i] == b.e[i]))
            return false;
    return true;
}
template <class T> bool FieldElementEquals(const Matrix4<T>& a, const Matrix4<T>& b) {
    for (size_t i = 0; i < 16; ++i)
        if (!(a.e[i] == b.e[i]))
            return false;
    return true;
}

} // namespace core
