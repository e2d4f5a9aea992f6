#pragma once

#include <string>

namespace core {

class NodeBase;
class ScriptArguments;
class ScriptInterpreter;
class ScriptValue;

// Gives a script of the node its Kelvra object.
void InstallScriptSystemObjects(ScriptInterpreter& interpreter, NodeBase* scriptNode);

// new File(), new FindFile(pattern) and new Socket() for a script of the node; false for other classes.
bool ConstructScriptSystemObject(ScriptInterpreter& interpreter, NodeBase* scriptNode, const std::string& className,
                                 const ScriptArguments& arguments, ScriptValue& result);

} // namespace core
