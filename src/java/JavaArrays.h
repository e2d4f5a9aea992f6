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

// Java arrays of one primitive kind: the typed JNI calls, one copy per transfer.
template <class J> struct JavaArrayKind;
template <> struct JavaArrayKind<jfloat> {
    using Array = jfloatArray;
    static constexpr const char* kLetter = "F";
    static void Get(JNIEnv* env, Array a, jsize n, jfloat* out) { env->GetFloatArrayRegion(a, 0, n, out); }
    static void Set(JNIEnv* env, Array a, jsize n, const jfloat* in) {
        env->SetFloatArrayRegion(a, 0, n, in);
    }
};
template <> struct JavaArrayKind<jdouble> {
    using Array = jdoubleArray;
    static constexpr const char* kLetter = "D";
    static void Get(JNIEnv* env, Array a, jsize n, jdouble* out) { env->GetDoubleArrayRegion(a, 0, n, out); }
    static void Set(JNIEnv* env, Array a, jsize n, const jdouble* in) {
        env->SetDoubleArrayRegion(a, 0, n, in);
    }
};
template <> struct JavaArrayKind<jint> {
    using Array = jintArray;
    static constexpr const char* kLetter = "I";
    static void Get(JNIEnv* env, Array a, jsize n, jint* out) { env->GetIntArrayRegion(a, 0, n, out); }
    static void Set(JNIEnv* env, Array a, jsize n, const jint* in) { env->SetIntArrayRegion(a, 0, n, in); }
};
template <> struct JavaArrayKind<jboolean> {
    using Array = jbooleanArray;
    static constexpr const char* kLetter = "Z";
    static void Get(JNIEnv* env, Array a, jsize n, jboolean* out) {
        env->GetBooleanArrayRegion(a, 0, n, out);
    }
    static void Set(JNIEnv* env, Array a, jsize n, const jboolean* in) {
        env->SetBooleanArrayRegion(a, 0, n, in);
    }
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
