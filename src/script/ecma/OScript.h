#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/module/OScriptBase.h"
#include "script/ecma/ScriptHost.h"
#include "script/ecma/ScriptValue.h"

namespace core {

class BrowserContext;
class ScriptInterpreter;

// The engine of a Script node whose script the program's own interpreter runs: it loads the source,
// gives field values to the script's variables, calls the script's functions for the node's events and
// hands back the outputs the script changed.
class OScript : public OScriptBase, private ScriptHost {
public:
    OScript(NodeBase* scriptNode, uint32_t startLine, ScriptLimits limits = ScriptLimits());
    ~OScript() override;

    // Parses the text and runs its top-level statements. A syntax error runs nothing and fails the engine.
    bool Load(const std::string& source, const std::string& nodeName, const std::string& location);
    // Makes the field's name a variable of the script, before the source is loaded.
    void DeclareField(const std::string& name, bool namesAValue = false);
    // The interpreter, its field variables holding their fields' values.
    ScriptInterpreter& GetInterpreter();
    // The line at which the script text starts: of the scene file for text written in it, else 1.
    void SetStartLine(uint32_t line);
    // A script read from a file is placed in the messages of its running code where its Script node names
    // it: at that line of the scene, in the scene's file. Syntax errors still name the script's own file.
    void SetUrlLocation(uint32_t line, const std::string& sceneLocation);

    OScriptBase* CreateInstance(NodeBase* scriptNode) override;
    void Attach(void* source, NodeBase* scriptNode) override;
    bool Initialize() override;
    bool ProcessEvent(const std::string& fieldName, const NodeField* value, int access) override;
    bool CallFunction(const std::string& name) override;
    bool PrepareEvents() override;
    bool EventsProcessed() override;
    NodeField* GetChangedOutput(const std::string& fieldName, int typeCode, bool& changed) override;
    void ClearChangedOutputs() override;
    void SetField(const std::string& fieldName, const NodeField* value, int access, int index) override;
    void SetFieldElement(const std::string& fieldName, const NodeField* value, int access, int index,
                         uint64_t element) override;
    void SetFieldFromNodeField(const std::string& fieldName, NodeField* field, int access, int index) override;
    // The field's variable takes its type's start value.
    void SetFieldDefault(const std::string& fieldName, int typeCode);
    int GetEngineType() override { return kEngineInterpreter; }
    bool IsJava() override { return false; }
    // Writes the source as it was read.
    void Export(std::ostream& out, const std::string& indentation) override;

private:
    std::string _DocumentText() const;
    uint32_t _MessageLine() const { return m_placedByUrl ? m_urlLine : m_startLine; }
    // ScriptHost
    void LogWarning(const std::string& message) override;
    void LogContent(const std::string& message) override;
    void Log(const std::string& message) override;
    void Print(const std::string& line) override;
    void PrintText(const std::string& text) override;
    float GetCompatibilityVersion() const override;
    NodeBase* GetScriptNode() const override { return m_node; }
    bool Construct(ScriptInterpreter& interpreter, const std::string& className, const ScriptArguments& arguments,
                   ScriptValue& result) override;

    BrowserContext* _Context() const;
    double _EventTime() const;
    // The variables of fields written element by element while the script was not running take their fields'
    // values, once for all those writes, before anything reads them.
    void _TakeWrittenFields();
    bool _CallEngineFunction(const std::string& name, size_t maxParameters, const char* tooManyText,
                             ScriptValueList arguments, const char* uncaughtText);

    NodeBase* m_node;
    uint32_t m_startLine;
    ScriptLimits m_limits;
    std::unique_ptr<ScriptInterpreter> m_interpreter;
    std::string m_source;
    std::string m_nodeName;
    std::string m_location;
    bool m_placedByUrl = false;
    uint32_t m_urlLine = 1;
    std::string m_sceneLocation;
    // The identifiers whose variables still lack such writes, with the index of their field in the node.
    std::unordered_map<int64_t, int> m_writtenFields;
};

} // namespace core
