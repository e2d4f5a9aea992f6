#pragma once

#include <string>

#include "core/math/Matrix3.h"
#include "core/math/Matrix4.h"
#include "core/math/Rotation4.h"
#include "core/math/Vec2.h"
#include "core/math/Vec3.h"

namespace core {

class ScriptArguments;
class ScriptFieldValue;
class ScriptInterpreter;
class ScriptValue;

// The matrix of a Transform: points move by the negated center, turn by the negated scale orientation, scale,
// turn back and by the rotation, then move by the center and the translation (points are rows, p × M).
// In the precision of T (float or double).
template <class T>
Matrix4<T> ComposeTransform(const Vec3<T>& translation, const Rotation4<T>& rotation, const Vec3<T>& scale,
                            const Rotation4<T>& scaleOrientation, const Vec3<T>& center);
// The same in the plane, with angles in radians.
template <class T>
Matrix3<T> ComposeTransform(const Vec2<T>& translation, T rotation, const Vec2<T>& scale, T scaleOrientation,
                            const Vec2<T>& center);

// Whether matrices of the kind (SFMatrix3f/3d/4f/4d) answer the method.
bool HasScriptMatrixMethod(int kind, const std::string& name);
// inverse, transpose, multLeft, multRight, multVecMatrix, multMatrixVec, getTransform, setTransform (and
// getTransform3D on 3 × 3 matrices); false for other names.
bool CallScriptMatrixMethod(ScriptInterpreter& interpreter, ScriptFieldValue& matrix, const std::string& name,
                            const ScriptArguments& arguments, ScriptValue& result);

} // namespace core
