#pragma once

#include <iosfwd>
#include <string>

#include "core/module/RefCounterBase.h"

namespace core {

class NodeBase;
class NodeField;

// The script engine that runs one Script node. Once a script raises an error that nothing
// catches, the engine is marked failed for good and the node stops calling into it.
class OScriptBase : public RefCounterBase {
public:
    enum EngineType { kEngineV8 = 0, kEngineInterpreter = 1, kEngineJava = 2 };

    ~OScriptBase() override;

    // A new engine of the same kind for the Script node, or null.
    virtual OScriptBase* CreateInstance(NodeBase* /*scriptNode*/) { return nullptr; }
    // Binds the engine to the node's fields.
    virtual void Attach(void* /*context*/, NodeBase* /*scriptNode*/) {}
    // Hands the running script, as it is, to another Script node that takes its node's place; false when
    // this engine cannot leave its node.
    virtual bool MoveTo(NodeBase* /*scriptNode*/) { return false; }
    virtual bool Initialize() = 0;
    // Calls the script function of that input.
    virtual bool ProcessEvent(const std::string& fieldName, const NodeField* value,
                              int timestampOrAccess) = 0;
    virtual bool CallFunction(const std::string& name) = 0;
    virtual bool PrepareEvents() = 0;
    virtual bool EventsProcessed() = 0;
    // The value the script set for the output, owned by the caller, or null.
    virtual NodeField* GetChangedOutput(const std::string& /*fieldName*/, int /*index*/, bool& /*changed*/) {
        return nullptr;
    }
    virtual void ClearChangedOutputs() {}
    virtual void SetField(const std::string& /*fieldName*/, const NodeField* /*value*/, int /*access*/,
                          int /*index*/) {}
    // SetField after only element `element` of the list changed since the variable was last given it.
    virtual void SetFieldElement(const std::string& fieldName, const NodeField* value, int access, int index,
                                 uint64_t /*element*/) {
        SetField(fieldName, value, access, index);
    }
    virtual void SetFieldFromNodeField(const std::string& /*fieldName*/, NodeField* /*field*/, int /*access*/,
                                       int /*index*/) {}
    virtual void FlushOutputs() {}
    virtual int GetEngineType() = 0;
    virtual bool IsJava() = 0;
    // Writes the script's source for scene export.
    virtual void Export(std::ostream& out, const std::string& indentation) = 0;

    bool IsFailed() const { return m_failed; }
    void SetFailed() { m_failed = true; }

private:
    bool m_failed = false;
};

} // namespace core
