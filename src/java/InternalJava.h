#pragma once

#include <memory>
#include <string>

#include "core/module/OScriptBase.h"

namespace core {

class EAIInterface;
class InternalJavaSAI;
class JVMConnection;
class Registry;

// The engine of a Script node whose url names a Java class (a .class file, or a jar with "#ClassName"):
// joins the Java virtual machine and runs the class through the scene-access interfaces, or, for a class
// that extends vrml.node.Script, through the VRML script classes.
class InternalJava final : public OScriptBase {
public:
    InternalJava(NodeBase* scriptNode, Registry* registry);
    ~InternalJava() override;

    // The class name and its location from the resolved url: "dir/Name.class" gives Name in dir,
    // "lib.jar#pkg.Name" gives pkg.Name in lib.jar.
    void SetUrl(const std::string& url, const std::string& resolved);
    const std::string& GetClassName() const { return m_className; }
    const std::string& GetClassLocation() const { return m_classLocation; }

    OScriptBase* CreateInstance(NodeBase* scriptNode) override;
    void Attach(void* prototype, NodeBase* scriptNode) override;
    bool Initialize() override;
    bool ProcessEvent(const std::string& fieldName, const NodeField* value, int access) override;
    bool CallFunction(const std::string& name) override;
    bool PrepareEvents() override;
    bool EventsProcessed() override;
    int GetEngineType() override { return kEngineJava; }
    bool IsJava() override { return true; }
    void Export(std::ostream& out, const std::string& indentation) override;

    // Whether Initialize made the script object.
    bool IsStarted() const { return m_started; }

private:
    NodeBase* m_node;
    Registry* m_registry;
    std::string m_url;
    std::string m_className;
    std::string m_classLocation;
    bool m_started = false;
    JVMConnection* m_connection = nullptr;
    std::unique_ptr<InternalJavaSAI> m_host;
    std::unique_ptr<EAIInterface> m_vrmlHost;
};

// Splits a Java url into class name and location (the text of SetUrl).
void SplitJavaUrl(const std::string& resolved, std::string& className, std::string& location);

} // namespace core
