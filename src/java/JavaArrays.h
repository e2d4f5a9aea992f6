#pragma once

#include <jni.h>

#include <type_traits>

#include "core/math/Color3.h"
#include "core/math/Color4.h"
#include "core/math/Matrix3.h"
#include "core/math/Matrix4.h"
#include "core/math/Rotation4.h"
#include "core/math/Vec2.h"
#include "core/math/Vec3.h"
#include "core/math/Vec4.h"

namespace core {

// Java arrays of one primitive kind: the typed JNI region calls, one copy per transfer.
template <class J, class A, void (JNIEnv::*GetRegion)(A, jsize, jsize, J*),
          void (JNIEnv::*SetRegion)(A, jsize, jsize, const J*)>
struct JavaArrayCalls {
    using Array = A;
    static void Get(JNIEnv* env, A array, jsize count, J* out) { (env->*GetRegion)(array, 0, count, out); }
    static void Set(JNIEnv* env, A array, jsize count, const J* in) {
        (env->*SetRegion)(array, 0, count, in);
    }
};

template <class J> struct JavaArrayKind;
template <>
struct JavaArrayKind<jfloat>
    : JavaArrayCalls<jfloat, jfloatArray, &JNIEnv::GetFloatArrayRegion, &JNIEnv::SetFloatArrayRegion> {
    static constexpr const char* kLetter = "F";
};
template <>
struct JavaArrayKind<jdouble>
    : JavaArrayCalls<jdouble, jdoubleArray, &JNIEnv::GetDoubleArrayRegion, &JNIEnv::SetDoubleArrayRegion> {
    static constexpr const char* kLetter = "D";
};
template <>
struct JavaArrayKind<jint>
    : JavaArrayCalls<jint, jintArray, &JNIEnv::GetIntArrayRegion, &JNIEnv::SetIntArrayRegion> {
    static constexpr const char* kLetter = "I";
};
template <>
struct JavaArrayKind<jboolean> : JavaArrayCalls<jboolean, jbooleanArray, &JNIEnv::GetBooleanArrayRegion,
                                                &JNIEnv::SetBooleanArrayRegion> {
    static constexpr const char* kLetter = "Z";
};

// How many Java values make one field value, in the order the engine stores them.
template <class E> struct JavaWidth : std::integral_constant<int, 1> {};
template <class T> struct JavaWidth<Vec2<T>> : std::integral_constant<int, 2> {};
template <class T> struct JavaWidth<Vec3<T>> : std::integral_constant<int, 3> {};
template <class T> struct JavaWidth<Vec4<T>> : std::integral_constant<int, 4> {};
template <class T> struct JavaWidth<Color3<T>> : std::integral_constant<int, 3> {};
template <class T> struct JavaWidth<Color4<T>> : std::integral_constant<int, 4> {};
template <class T> struct JavaWidth<Rotation4<T>> : std::integral_constant<int, 4> {};
template <class T> struct JavaWidth<Matrix3<T>> : std::integral_constant<int, 9> {};
template <class T> struct JavaWidth<Matrix4<T>> : std::integral_constant<int, 16> {};

template <class E> inline constexpr bool kJavaColour = false;
template <class T> inline constexpr bool kJavaColour<Color3<T>> = true;
template <class T> inline constexpr bool kJavaColour<Color4<T>> = true;

// A value into Java numbers and back; a matrix made from Java numbers is a general one, whatever they are.
template <class E, class J> void ToJava(const E& value, J* out) {
    if constexpr (JavaWidth<E>::value == 1)
        out[0] = static_cast<J>(value);
    else
        for (int c = 0; c < JavaWidth<E>::value; ++c)
            out[c] = static_cast<J>(value[c]);
}

template <class E, class J> void FromJava(const J* in, E& value) {
    if constexpr (JavaWidth<E>::value == 1) {
        value = static_cast<E>(in[0]);
    } else {
        for (int c = 0; c < JavaWidth<E>::value; ++c)
            value[c] = static_cast<std::remove_reference_t<decltype(value[0])>>(in[c]);
        if constexpr (JavaWidth<E>::value >= 9)
            value.kind = E::kGeneral;
    }
}

// A colour component outside 0 to 1 (NaN passes, as neither test holds for it).
template <class J> bool OutsideUnitRange(const J* values, int count) {
    for (int i = 0; i < count; ++i)
        if (values[i] < 0 || values[i] > 1)
            return true;
    return false;
}

} // namespace core
