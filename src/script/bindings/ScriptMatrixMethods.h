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
Matrix4<double> ComposeTransform(const Vec3<double>& translation, const Rotation4<double>& rotation,
                                 const Vec3<double>& scale, const Rotation4<double>& scaleOrientation,
                                 const Vec3<double>& center);
// The same in the plane, with angles in radians.
Matrix3<double> ComposeTransform(const Vec2<double>& translation, double rotation, const Vec2<double>& scale,
                                 double scaleOrientation, const Vec2<double>& center);

// Whether matrices of the kind (SFMatrix3f/3d/4f/4d) answer the method.
bool HasScriptMatrixMethod(int kind, const std::string& name);
// inverse, transpose, multLeft, multRight, multVecMatrix, multMatrixVec, getTransform, setTransform (and
// getTransform3D on 3 × 3 matrices); false for other names.
bool CallScriptMatrixMethod(ScriptInterpreter& interpreter, ScriptFieldValue& matrix, const std::string& name,
                            const ScriptArguments& arguments, ScriptValue& result);

} // namespace core
