#include "script/ecma/OScript.h"

#include <cstdio>
#include <ostream>

#include "core/fields/FieldCodes.h"
#include "core/fields/NodeField.h"
#include "core/module/BrowserContext.h"
#include "core/node/NodeBase.h"
#include "core/proto/Proto.h"
#include "core/scene/RootNode.h"
#include "script/bindings/ScriptBrowserObjects.h"
#include "script/bindings/ScriptFieldObjects.h"
#include "script/bindings/ScriptSystemObjects.h"
#include "script/ecma/ScriptFieldValues.h"
#include "script/ecma/ScriptInterpreter.h"
#include "script/ecma/ScriptParser.h"
#include "script/ecma/ScriptTree.h"
#include "services/Registry.h"

namespace core {

OScript::OScript(NodeBase* scriptNode, uint32_t startLine, ScriptLimits limits)
    : m_node(scriptNode), m_startLine(startLine), m_limits(limits),
      m_interpreter(std::make_unique<ScriptInterpreter>(static_cast<ScriptHost&>(*this), limits)) {
    m_interpreter->SetStartLine(startLine);
}

OScript::~OScript() {
    // Values that let go of the last link of a group may take other Script nodes with them; their values
    // must go while those nodes live, not after this deletion has ended.
    ScriptReleaseScope scope;
    m_interpreter.reset();
}

BrowserContext* OScript::_Context() const {
    return m_node ? m_node->GetBrowserContext() : nullptr;
}

double OScript::_EventTime() const {
    BrowserContext* context = _Context();
    return context ? context->GetEventTime() : 0.0;
}

void OScript::LogWarning(const std::string& message) {
    if (BrowserContext* context = _Context())
        context->LogWarning(message);
    else
        std::fprintf(stderr, "WARNING: %s\n", message.c_str());
}

void OScript::LogContent(const std::string& message) {
    if (BrowserContext* context = _Context())
        context->LogContent(message);
}

void OScript::Log(const std::string& message) {
    if (BrowserContext* context = _Context())
        context->Log(message);
    else
        std::fprintf(stderr, "%s\n", message.c_str());
}

void OScript::Print(const std::string& line) {
    Log(line);
}

void OScript::PrintText(const std::string& text) {
    if (auto* registry = dynamic_cast<Registry*>(_Context()))
        registry->LogText(text);
    else if (BrowserContext* context = _Context())
        context->Log(text);
    else
        std::fprintf(stderr, "%s", text.c_str());
}

float OScript::GetCompatibilityVersion() const {
    BrowserContext* context = _Context();
    return context ? context->GetCompatibilityVersion() : ScriptHost::GetCompatibilityVersion();
}

// new SFNode('scene text'): the first node the text makes; undefined for anything else.
bool OScript::Construct(ScriptInterpreter& interpreter, const std::string& className, const ScriptArguments& arguments,
                        ScriptValue& result) {
    if (ConstructScriptSystemObject(interpreter, m_node, className, arguments, result))
        return true;
    if (className != "SFNode")
        return false;
    result = ScriptValue();
    if (arguments.Count() != 1 || !m_node)
        return true;
    const ScriptValue text = arguments.Evaluate(0);
    if (!text.IsString())
        return true;
    ScriptValue nodes = CreateScriptNodesFromText(interpreter, m_node, text.ToString(), "vrml");
    ScriptObjectBase* list = nodes.GetObject();
    if (list && list->GetElementCount() > 0)
        result = list->GetElement(interpreter, 0);
    return true;
}

void OScript::SetStartLine(uint32_t line) {
    m_startLine = line;
    m_interpreter->SetStartLine(_MessageLine());
}

void OScript::SetUrlLocation(uint32_t line, const std::string& sceneLocation) {
    m_placedByUrl = true;
    m_urlLine = line;
    m_sceneLocation = sceneLocation;
    m_interpreter->SetStartLine(_MessageLine());
}

// Where messages say the script is: its file, and for a copy in a prototype instance also where that instance
// is written.
std::string OScript::_DocumentText() const {
    const std::string& location = m_placedByUrl ? m_sceneLocation : m_location;
    const NodeBase* context = m_node ? m_node->GetExecutionContext(false) : nullptr;
    const auto* instance = dynamic_cast<const Proto*>(context);
    if (!instance)
        return location;
    const auto* root = dynamic_cast<const RootNode*>(instance->GetRootContext(false));
    const std::string url = !root ? std::string() : !root->GetWorldUrl().empty() ? root->GetWorldUrl() : root->GetBaseUrl();
    return location + ", instansiated at line " + std::to_string(instance->GetSourceLine()) + " in " + url;
}

ScriptInterpreter& OScript::GetInterpreter() {
    _TakeWrittenFields();
    return *m_interpreter;
}

void OScript::_TakeWrittenFields() {
    if (m_writtenFields.empty())
        return;
    std::unordered_map<int64_t, int> written;
    written.swap(m_writtenFields);
    for (const auto& [identifier, fieldIndex] : written) {
        const NodeField* field = m_node ? m_node->GetField(static_cast<uint16_t>(fieldIndex)) : nullptr;
        if (field)
            m_interpreter->GetIdentifier(identifier).value = FieldToScriptValue(*field, m_node);
    }
}

bool OScript::Load(const std::string& source, const std::string& nodeName, const std::string& location) {
    m_source = source;
    m_nodeName = nodeName;
    m_location = location;
    m_interpreter->SetDocumentUrl(_DocumentText());
    _TakeWrittenFields();
    ScriptParser parser(*m_interpreter, source, m_startLine);
    std::unique_ptr<ScriptStatementBlock> program = parser.Parse(nodeName, location);
    if (!program) {
        SetFailed();
        return false;
    }
    if (!m_interpreter->RunProgram(std::move(program)) && m_interpreter->WasStopped())
        SetFailed();
    return true;
}

void OScript::DeclareField(const std::string& name, bool namesAValue) {
    ScriptInterpreter& engine = *m_interpreter;
    ScriptIdentifier& identifier = engine.GetIdentifier(engine.AddIdentifier(name));
    identifier.fieldName = namesAValue;
    identifier.fieldVariable = true;
    if (!identifier.hasValue) {
        identifier.hasValue = true;
        identifier.value = ScriptValue();
    }
}

OScriptBase* OScript::CreateInstance(NodeBase* scriptNode) {
    return new OScript(scriptNode, m_startLine, m_limits);
}

void OScript::Attach(void* source, NodeBase* scriptNode) {
    // A copy for another Script node (a PROTO instance) takes the functions and the variables' values that
    // the source's top-level code left; that code does not run again.
    auto* original = static_cast<OScript*>(source);
    m_node = scriptNode;
    m_writtenFields.clear();
    m_placedByUrl = original->m_placedByUrl;
    m_urlLine = original->m_urlLine;
    m_sceneLocation = original->m_sceneLocation;
    {
        ScriptReleaseScope scope;
        m_interpreter = std::make_unique<ScriptInterpreter>(static_cast<ScriptHost&>(*this), m_limits);
    }
    m_interpreter->SetStartLine(_MessageLine());
    // The host objects belong to this node; the original's would act on the other one.
    InstallScriptBrowserObjects(*m_interpreter, scriptNode);
    InstallScriptSystemObjects(*m_interpreter, scriptNode);
    ScriptInterpreter& from = original->GetInterpreter();
    // Variables that held one object hold one copy; those that held the original's Browser or Kelvra hold
    // this node's.
    ScriptSharedCopyScope sharedCopies;
    ScriptNodeOwnerScope owner(scriptNode);
    for (size_t i = 0; i < from.GetIdentifierCount(); ++i) {
        const ScriptIdentifier& identifier = from.GetIdentifier(static_cast<int64_t>(i));
        const int64_t installed = m_interpreter->FindIdentifier(identifier.name);
        if (installed >= 0 && m_interpreter->GetIdentifier(installed).hasValue && identifier.value.IsObject())
            sharedCopies.Keep(identifier.value.GetObject(), m_interpreter->GetIdentifier(installed).value);
    }
    for (size_t i = 0; i < from.GetIdentifierCount(); ++i) {
        const ScriptIdentifier& identifier = from.GetIdentifier(static_cast<int64_t>(i));
        // Browser and Kelvra stay this node's own.
        const int64_t installed = m_interpreter->FindIdentifier(identifier.name);
        if (installed >= 0 && m_interpreter->GetIdentifier(installed).hasValue)
            continue;
        if (identifier.hasValue && !identifier.function) {
            // The source reported its names already: the copy's parse stays quiet about them.
            DeclareField(identifier.name, false);
            ScriptIdentifier& copy = m_interpreter->GetIdentifier(m_interpreter->FindIdentifier(identifier.name));
            copy.fieldVariable = identifier.fieldVariable;
            copy.value = ScriptDeepCopy(identifier.value, 0);
        }
    }
    m_source = original->m_source;
    m_nodeName = original->m_nodeName;
    m_location = original->m_location;
    m_interpreter->SetDocumentUrl(_DocumentText());
    if (m_source.empty())
        return;
    // Parsing declares the functions; the program itself is dropped.
    ScriptParser parser(*m_interpreter, m_source, m_startLine);
    if (!parser.Parse(m_nodeName, m_location))
        SetFailed();
    for (size_t i = 0; i < from.GetIdentifierCount(); ++i) {
        const ScriptIdentifier& identifier = from.GetIdentifier(static_cast<int64_t>(i));
        const int64_t index = m_interpreter->FindIdentifier(identifier.name);
        if (index >= 0)
            m_interpreter->GetIdentifier(index).fieldName = identifier.fieldName;
    }
}

bool OScript::_CallEngineFunction(const std::string& name, size_t maxParameters, const char* tooManyText,
                                  ScriptValueList arguments, const char* uncaughtText) {
    // A script stopped earlier still gets its shutdown.
    if (IsFailed() && name != "shutdown")
        return false;
    _TakeWrittenFields();
    const ScriptFunction* function = m_interpreter->GetFunction(name);
    if (!function)
        return false;
    if (function->parameters.size() > maxParameters)
        LogContent(tooManyText);
    arguments.resize(std::min(arguments.size(), function->parameters.size()));
    if (!m_interpreter->CallFunction(name, arguments, nullptr, uncaughtText) && m_interpreter->WasStopped())
        SetFailed();
    return true;
}

bool OScript::CallFunction(const std::string& name) {
    return _CallEngineFunction(name, 0, (name + " declared with non-zero argument list!").c_str(), {},
                               "Unhandeled exception caught:");
}

bool OScript::Initialize() {
    return CallFunction("initialize");
}

bool OScript::EventsProcessed() {
    return CallFunction("eventsProcessed");
}

bool OScript::PrepareEvents() {
    return _CallEngineFunction("prepareEvents", 1, "prepareEvents declared with more than one argument!",
                               {ScriptValue::Double(_EventTime())}, "Unhandeled exception caught: ");
}

bool OScript::ProcessEvent(const std::string& fieldName, const NodeField* value, int access) {
    std::string name = fieldName;
    if (!m_interpreter->GetFunction(name)) {
        if (access != AccessCode::InputOutput || GetCompatibilityVersion() < 3)
            return false;
        name = "set_" + fieldName;
        // The value is made only for a function that takes it.
        if (!m_interpreter->GetFunction(name))
            return false;
    }
    ScriptValueList arguments;
    arguments.push_back(value ? FieldToScriptValue(*value, m_node) : ScriptValue());
    arguments.push_back(ScriptValue::Double(_EventTime()));
    return _CallEngineFunction(name, 2, "functionName declared with more than two argument!", std::move(arguments),
                               "Unhandeled exception caught: ");
}

NodeField* OScript::GetChangedOutput(const std::string& fieldName, int typeCode, bool& changed) {
    changed = false;
    _TakeWrittenFields();
    int64_t index = m_interpreter->FindIdentifier(fieldName);
    if (index < 0)
        return nullptr;
    ScriptIdentifier& identifier = m_interpreter->GetIdentifier(index);
    if (!identifier.hasValue || !identifier.changed)
        return nullptr;
    changed = true;
    try {
        return ScriptValueToField(identifier.value, typeCode);
    } catch (ScriptAbort& abort) {
        m_interpreter->Warning(abort.message);
        return nullptr;
    }
}

void OScript::ClearChangedOutputs() {
    m_interpreter->ClearChangedMarks();
}

void OScript::SetField(const std::string& fieldName, const NodeField* value, int, int) {
    int64_t index = m_interpreter->FindIdentifier(fieldName);
    if (index < 0 || !value)
        return;
    ScriptIdentifier& identifier = m_interpreter->GetIdentifier(index);
    if (!identifier.hasValue)
        return;
    m_writtenFields.erase(index);
    identifier.value = FieldToScriptValue(*value, m_node);
}

// A loop of element writes from another script gives the variable the whole list once, not once a write; a
// write while this script runs (it called out to the writer) reaches the variable at once.
void OScript::SetFieldElement(const std::string& fieldName, const NodeField* value, int access, int index,
                              uint64_t) {
    const int64_t identifier = m_interpreter->FindIdentifier(fieldName);
    if (m_interpreter->IsRunning() || identifier < 0 || !value || !m_node ||
        m_node->GetField(static_cast<uint16_t>(index)) != value ||
        !m_interpreter->GetIdentifier(identifier).hasValue) {
        SetField(fieldName, value, access, index);
        return;
    }
    m_writtenFields[identifier] = index;
}

void OScript::SetFieldFromNodeField(const std::string& fieldName, NodeField* field, int, int) {
    if (field)
        SetFieldDefault(fieldName, field->GetType());
}

void OScript::SetFieldDefault(const std::string& fieldName, int typeCode) {
    int64_t index = m_interpreter->FindIdentifier(fieldName);
    if (index < 0)
        return;
    ScriptIdentifier& identifier = m_interpreter->GetIdentifier(index);
    if (!identifier.hasValue)
        return;
    m_writtenFields.erase(index);
    identifier.value = DefaultScriptValue(typeCode);
}

void OScript::Export(std::ostream& out, const std::string&) {
    out << m_source;
}

} // namespace core
