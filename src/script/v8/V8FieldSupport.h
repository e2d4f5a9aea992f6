#pragma once

// What the files of the V8 field classes share: the number types of the single-value classes, the reading
// and writing of their components, and the element stores of the lists. Only those files include it.

#include <cstdint>
#include <memory>
#include <string>

#include <v8.h>

#include "core/fields/FieldCodes.h"
#include "core/fields/MF.h"
#include "core/fields/SF.h"
#include "core/math/Color3.h"
#include "core/math/Color4.h"
#include "core/math/Matrix3.h"
#include "core/math/Matrix4.h"
#include "core/math/Rotation4.h"
#include "core/math/Vec2.h"
#include "core/math/Vec3.h"
#include "core/math/Vec4.h"
#include "script/v8/V8FieldObjects.h"

namespace core {

class MFGenericNode;
class NodeField;

namespace v8field {

// Elements one multiple-value field may hold when a script grows it.
constexpr uint64_t kMaxScriptElements = 16u * 1024u * 1024u;

template <class T> struct V8Arity;

template <class S> struct V8Arity<Vec2<S>> { static constexpr int value = 2; using Scalar = S; };

template <class S> struct V8Arity<Vec3<S>> { static constexpr int value = 3; using Scalar = S; };

template <class S> struct V8Arity<Vec4<S>> { static constexpr int value = 4; using Scalar = S; };

template <class S> struct V8Arity<Color3<S>> { static constexpr int value = 3; using Scalar = S; };

template <class S> struct V8Arity<Color4<S>> { static constexpr int value = 4; using Scalar = S; };

template <class S> struct V8Arity<Rotation4<S>> { static constexpr int value = 4; using Scalar = S; };

template <class S> struct V8Arity<Matrix3<S>> { static constexpr int value = 9; using Scalar = S; };

template <class S> struct V8Arity<Matrix4<S>> { static constexpr int value = 16; using Scalar = S; };

// Calls f.template operator()<T>() with the value type of a single-value code made of numbers.
template <class F> bool WithNumericType(int code, F&& f) {
    switch (code) {
    case FieldCode::SFVec2f: f.template operator()<Vec2<float>>(); return true;
    case FieldCode::SFVec3f: f.template operator()<Vec3<float>>(); return true;
    case FieldCode::SFVec4f: f.template operator()<Vec4<float>>(); return true;
    case FieldCode::SFVec2d: f.template operator()<Vec2<double>>(); return true;
    case FieldCode::SFVec3d: f.template operator()<Vec3<double>>(); return true;
    case FieldCode::SFVec4d: f.template operator()<Vec4<double>>(); return true;
    case FieldCode::SFColor: f.template operator()<Color3<float>>(); return true;
    case FieldCode::SFColorRGBA: f.template operator()<Color4<float>>(); return true;
    case FieldCode::SFRotation: f.template operator()<Rotation4<float>>(); return true;
    case FieldCode::SFMatrix3f: f.template operator()<Matrix3<float>>(); return true;
    case FieldCode::SFMatrix4f: f.template operator()<Matrix4<float>>(); return true;
    case FieldCode::SFMatrix3d: f.template operator()<Matrix3<double>>(); return true;
    case FieldCode::SFMatrix4d: f.template operator()<Matrix4<double>>(); return true;
    default: return false;
    }
}

inline bool IsNumericType(int code) {
    return WithNumericType(code, []<class T>() {});
}

inline int NumericArity(int code) {
    int arity = 0;
    WithNumericType(code, [&]<class T>() { arity = V8Arity<T>::value; });
    return arity;
}

// The value, or the element, a record shows; null when the element is gone.
template <class T> T* ValueOf(NodeField& field, int64_t element) {
    constexpr int code = FieldCodeOf<T>::value;
    if (element < 0)
        return field.GetType() == code ? &static_cast<SF<T>&>(field).GetValue() : nullptr;
    if (field.GetType() != code + FieldCode::MultipleOffset)
        return nullptr;
    std::vector<T>& values = static_cast<MF<T>&>(field).GetValue();
    return static_cast<uint64_t>(element) < values.size() ? &values[static_cast<size_t>(element)] : nullptr;
}

// --- components of the single-value classes made of numbers ---

bool ReadComponents(NodeField* field, int64_t element, int code, double* out, int& count);
bool WriteComponents(NodeField* field, int64_t element, int code, const double* in, int first, int count);
// The record's field, read again from the node it was copied from when it is a single value.
NodeField* LiveField(const V8ObjectRecord& record);
bool ReadComponents(const V8ObjectRecord& record, double* out, int& count);
bool WriteComponents(V8ObjectRecord& record, const double* in, int first, int count);
// The record of an object of the class (`code`) that still shows a value, its numbers read into `out`.
V8ObjectRecord* ComponentsOf(v8::Local<v8::Value> value, int code, double* out);
// The numbers of a value, or of one element, separated by blanks; empty when the element is gone.
std::string ComponentsText(NodeField* field, int64_t element, int code);

// --- texts and errors ---

std::string FormatNumber(double value);
std::string Utf8(v8::Isolate* isolate, v8::Local<v8::Value> value);
// A field's string: the text up to its first NUL.
std::string StringOf(v8::Isolate* isolate, v8::Local<v8::Value> value);
void Throw(v8::Isolate* isolate, const char* text);
void ThrowRange(v8::Isolate* isolate, const char* text);

// --- classes ---

V8ClassData& ClassDataOf(const v8::Local<v8::Value>& data);
// The receiver's record when it is an object of the class; else null.
V8ObjectRecord* ReceiverOf(const v8::FunctionCallbackInfo<v8::Value>& info, const V8ClassData& data);
void InstallNumericClasses(V8EngineWrapper& engine, v8::Local<v8::ObjectTemplate> global,
                           v8::Local<v8::FunctionTemplate> base);
void InstallMultipleClasses(V8EngineWrapper& engine, v8::Local<v8::ObjectTemplate> global,
                            v8::Local<v8::FunctionTemplate> base);

// --- lists ---

enum class Store { Failed, Unchanged, Stored };
// The field a multiple-value object shows, when it shows one of that class.
NodeField* MultipleFieldOf(const V8ObjectRecord* record);
// Appends the element's default, then the value in its place when it converts.
Store AppendElement(V8EngineWrapper& engine, NodeField& field, v8::Local<v8::Value> value);
// A plain value for the elements of the scalar lists, else an element view.
v8::Local<v8::Value> ElementToV8(V8EngineWrapper& engine, const std::shared_ptr<V8FieldValue>& value, uint64_t index);
// The element of a copy of another node's node list not taken yet: a view of the place in the node's list.
v8::Local<v8::Value> NodePlaceToV8(V8EngineWrapper& engine, const V8FieldValue& copy, const MFGenericNode& list,
                                   uint64_t index);

} // namespace v8field
} // namespace core
