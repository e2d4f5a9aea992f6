#include "script/bindings/ScriptSystemObjects.h"

#include "core/module/BrowserContext.h"
#include "core/node/NodeBase.h"
#include "script/bindings/ScriptFileObject.h"
#include "script/bindings/ScriptFilePaths.h"
#include "script/bindings/ScriptFindFileObject.h"
#include "script/bindings/ScriptKelvraObject.h"
#include "script/bindings/ScriptSocketObject.h"
#include "script/ecma/ScriptInterpreter.h"

namespace core {

void InstallScriptSystemObjects(ScriptInterpreter& interpreter, NodeBase* scriptNode) {
    interpreter.SetGlobal("Kelvra", ScriptValue::Object(new ScriptKelvraObject(scriptNode)));
}

bool ConstructScriptSystemObject(ScriptInterpreter&, NodeBase* scriptNode, const std::string& className,
                                 const ScriptArguments& arguments, ScriptValue& result) {
    if (className == "File") {
        BrowserContext* browser = scriptNode ? scriptNode->GetBrowserContext() : nullptr;
        result = ScriptValue::Object(
            new ScriptFileObject(ScriptWorldUrl(scriptNode), browser ? browser->GetResourceFetcher() : nullptr));
        return true;
    }
    if (className == "FindFile") {
        result = arguments.Count() == 1
                     ? ScriptFindFileObject::Create(ScriptWorldUrl(scriptNode), arguments.Evaluate(0).ToString())
                     : ScriptValue();
        return true;
    }
    if (className == "Socket") {
        result = ScriptValue::Object(new ScriptSocketObject());
        return true;
    }
    return false;
}

} // namespace core
