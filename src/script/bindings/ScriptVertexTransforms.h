#pragma once

#include <string>

namespace core {

class ScriptArguments;
class ScriptFieldArray;
class ScriptInterpreter;
class ScriptValue;

// Whether the list answers setByVertexTransform and setByVertexTransformWeighted (MFVec3f only).
bool HasScriptVertexTransform(int kind, const std::string& name);
// Places points segment by segment into the MFVec3f, each segment's transform applied within the one
// numbered below it; the weighted form adds the weighted influences on each vertex. False for other names.
bool CallScriptVertexTransform(ScriptInterpreter& interpreter, ScriptFieldArray& points, const std::string& name,
                               const ScriptArguments& arguments, ScriptValue& result);

} // namespace core
