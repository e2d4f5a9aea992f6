#pragma once

#include <string>

namespace core {

class ScriptArguments;
class ScriptFieldValue;
class ScriptInterpreter;
class ScriptValue;

// Whether matrices of the kind (SFMatrix3f/3d/4f/4d) answer the method.
bool HasScriptMatrixMethod(int kind, const std::string& name);
// inverse, transpose, multLeft, multRight, multVecMatrix, multMatrixVec, getTransform, setTransform (and
// getTransform3D on 3 × 3 matrices); false for other names.
bool CallScriptMatrixMethod(ScriptInterpreter& interpreter, ScriptFieldValue& matrix, const std::string& name,
                            const ScriptArguments& arguments, ScriptValue& result);

} // namespace core
